// Finding the device of a mount point in the system's mounts table.
#include "platform/volumeunmount.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VolumeUnmount, DeviceOfAMountPoint)
{
    const QByteArray mounts = "/dev/sda1 / ext4 rw 0 0\n"
                              "/dev/sr0 /media/user/My\\040Disc iso9660 ro,nosuid 0 0\n"
                              "/dev/sr1 /media/user/BACKUP udf ro 0 0\n";
    EXPECT_EQ(VolumeUnmount::deviceInMounts(mounts, u"/media/user/My Disc"_s), u"/dev/sr0"_s);
    EXPECT_EQ(VolumeUnmount::deviceInMounts(mounts, u"/media/user/BACKUP/"_s), u"/dev/sr1"_s);
    EXPECT_EQ(VolumeUnmount::deviceInMounts(mounts, u"/media/user/backup"_s), QString());
    EXPECT_EQ(VolumeUnmount::deviceInMounts(mounts, u"/media"_s), QString());
    // Nothing is mounted at a path that does not exist.
    EXPECT_EQ(VolumeUnmount::deviceOfMountPoint(u"/no/such/mount/point"_s), QString());
    EXPECT_FALSE(VolumeUnmount::unmount(u"/no/such/mount/point"_s));
}
