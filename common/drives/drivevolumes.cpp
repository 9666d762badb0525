#include "common/drives/drivevolumes.h"

#include "engine/component/treadbackview.h"

DriveVolume DriveVolumeOf(QChar letter)
{
    DriveVolume volume;
    volume.device = TReadBackView::SystemDevice(letter);
    volume.mountPoint = TReadBackView::MountPoint(volume.device);
    return volume;
}

void InstallDriveVolumes()
{
    SetDriveVolumeResolver(&DriveVolumeOf);
}
