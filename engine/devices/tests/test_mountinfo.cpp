// The mount table read as untrusted text: escapes, optional fields, broken
// lines, and which mount a device's disc is found at.

#include <gtest/gtest.h>

#include "engine/devices/mountinfo.h"

using namespace corvanth::engine;

TEST(MountInfo, ParsesTheTableAndSkipsWhatIsBroken)
{
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        // a blank and a backslash escaped, two optional fields
        "90 22 11:0 / /media/me/My\\040Disc\\134x ro,nosuid shared:7 master:2 - iso9660 /dev/sr0 ro\n"
        // escapes that are not valid octal stay as they are
        "91 22 11:1 / /media/\\9ab\\04 ro - udf /dev/sr1 ro\n"
        "no fields at all\n"
        "92 22 x:y / /bad ro - iso9660 /dev/sr2 ro\n"        // device number not numeric
        "93 22 11:3 / /nodash ro iso9660 /dev/sr3 ro\n"      // no separator
        "94 22 11:4 / /short ro -\n"                        // nothing after the separator
        + std::string(70000, 'x') + "\n"                     // a line past any real one
        "95 22 11:5 / /media/last ro - iso9660 /dev/sr5 ro"; // no final line break
    const auto e = mountinfo::parse(table);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].mountPoint, "/");
    EXPECT_EQ(e[1].major, 11u);
    EXPECT_EQ(e[1].minor, 0u);
    EXPECT_EQ(e[1].mountPoint, "/media/me/My Disc\\x");
    EXPECT_EQ(e[1].source, "/dev/sr0");
    EXPECT_EQ(e[2].mountPoint, "/media/\\9ab\\04");
    EXPECT_EQ(e[3].mountPoint, "/media/last");

    // Devices that do not exist here are matched by the name the table gives.
    EXPECT_EQ(mountinfo::mountPointOf(e, "/dev/sr0"), "/media/me/My Disc\\x");
    EXPECT_EQ(mountinfo::mountPointOf(e, "/dev/sr5"), "/media/last");
    EXPECT_EQ(mountinfo::mountPointOf(e, "/dev/sr9"), "");
    EXPECT_TRUE(mountinfo::parse("").empty());
    // This process's own table parses, whatever it holds.
    EXPECT_EQ(mountinfo::mountPointOf("/dev/corvanth-no-such-drive"), "");
}
