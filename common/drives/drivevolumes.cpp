#include "common/drives/drivevolumes.h"

#include "engine/devices/devicefactory.h"
#include "engine/devices/mountinfo.h"

DriveVolume DriveVolumeOf(QChar letter)
{
    DriveVolume volume;
    const char l = letter.toUpper().toLatin1();
    if (l < 'A' || l > 'Z')
        return volume;
    const auto device = corvanth::engine::DeviceFactory::driveByLetter(l);
    if (!device)
        return volume;
    const std::string node = device->systemDevice();
    if (node.empty())
        return volume;
    volume.device = QString::fromStdString(node);
    volume.mountPoint = QString::fromStdString(corvanth::engine::mountinfo::mountPointOf(node));
    return volume;
}

void InstallDriveVolumes()
{
    SetDriveVolumeResolver(&DriveVolumeOf);
}
