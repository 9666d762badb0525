#pragma once
// Internal: unmounting the volume of a drive. `volume` is a mount point or a
// block device; udisks is asked first (it needs no privileges for removable
// media), then umount. Waits at most a few seconds. User-interface thread.
#include <QString>

namespace VolumeUnmount {

bool unmount(const QString &volume);
// The block device mounted at `mountPoint`, from /proc/self/mounts; empty
// when nothing is mounted there.
QString deviceOfMountPoint(const QString &mountPoint);
// The same lookup in a given mounts table (the /proc/self/mounts form, where
// blanks and the like in paths are written as octal escapes such as "\040").
QString deviceInMounts(const QByteArray &mounts, const QString &mountPoint);

} // namespace VolumeUnmount
