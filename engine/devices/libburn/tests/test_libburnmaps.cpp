// The libburn translations as tables: profiles to medium codes, speeds in
// both directions, drive letters and the texts of the errors a user meets
// opening a drive, plus the drive nodes found in a folder.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/libburn/burnrun.h"
#include "engine/devices/libburn/libburnbackend.h"
#include "engine/devices/libburn/libburndevice.h"
#include "engine/devices/libburn/libburnmaps.h"
#include "engine/devices/libburn/systemdrives.h"

using namespace corvanth::engine;
namespace bm = corvanth::engine::burnmap;

TEST(LibburnMaps, ProfileToMediumCode)
{
    struct Row { int profile; int code; };
    const Row rows[] = {
        {0x0000, MediumCode::Unknown}, {0x0008, MediumCode::CD_ROM}, {0x0009, MediumCode::CD_R},
        {0x000a, MediumCode::CD_RW}, {0x0010, MediumCode::DVD_ROM}, {0x0011, MediumCode::DVD_R},
        {0x0012, MediumCode::DVD_RAM}, {0x0013, MediumCode::DVD_RW_RO}, {0x0014, MediumCode::DVD_RW_SR},
        {0x0015, MediumCode::DVD_MRDL}, {0x0016, MediumCode::DVD_MRDL}, {0x001a, MediumCode::DVD_PLUS_RW},
        {0x001b, MediumCode::DVD_PLUS_R}, {0x002a, MediumCode::DVD_RWDL_Plus},
        {0x002b, MediumCode::DVD_RDL_Plus}, {0x0040, MediumCode::Bluray_ROM}, {0x0041, MediumCode::Bluray_R},
        {0x0042, MediumCode::Bluray_R_RRM}, {0x0043, MediumCode::Bluray_RE}, {0x0051, MediumCode::HD_DVD_R},
        {0x0002, MediumCode::Unknown}, {0xffff, MediumCode::Unknown}, {-1, MediumCode::Unknown},
    };
    for (const Row &r : rows)
        EXPECT_EQ(bm::mediumCodeForProfile(r.profile), r.code) << std::hex << r.profile;
}

TEST(LibburnMaps, SpeedsBetweenLibburnAndProgramUnits)
{
    struct Row { int libburn; MediumClass cls; int program; };
    // Whole multiples of 1x map onto each other both ways.
    const Row exact[] = {
        {706, MediumClass::CD, 600},     {7056, MediumClass::CD, 6000},
        {1385, MediumClass::DVD, 1385},  {22160, MediumClass::DVD, 22160},
        {4496, MediumClass::BD, 4495},   {26976, MediumClass::BD, 26970},
    };
    for (const Row &r : exact) {
        EXPECT_EQ(bm::toProgramKBps(r.libburn, r.cls), r.program) << r.libburn;
        EXPECT_EQ(bm::toLibburnKBps(r.program, r.cls), r.libburn) << r.program;
    }
    // 48x CD is 8467.2 kB/s: drives report 8467, libburn wants it rounded up.
    EXPECT_EQ(bm::toProgramKBps(8467, MediumClass::CD), 7200);
    EXPECT_EQ(bm::toLibburnKBps(7200, MediumClass::CD), 8468);
    EXPECT_EQ(bm::toProgramKBps(0, MediumClass::CD), 0);
    EXPECT_EQ(bm::toProgramKBps(-5, MediumClass::DVD), 0);
    // -1 is the fastest, 1 the slowest: libburn's 0 and -1.
    EXPECT_EQ(bm::toLibburnKBps(-1, MediumClass::DVD), 0);
    EXPECT_EQ(bm::toLibburnKBps(0, MediumClass::DVD), 0);
    EXPECT_EQ(bm::toLibburnKBps(1, MediumClass::CD), -1);
    EXPECT_EQ(bm::toLibburnKBps(-7, MediumClass::BD), 0);
}

TEST(LibburnMaps, DriveLettersSkipTheVirtualRecorders)
{
    using V = std::vector<char>;
    EXPECT_EQ(bm::lettersForDrives({0}, ""), V({'D'}));
    EXPECT_EQ(bm::lettersForDrives({0, 1}, "E"), V({'D', 'F'}));
    EXPECT_EQ(bm::lettersForDrives({1, 0}, ""), V({'E', 'D'}));
    EXPECT_EQ(bm::lettersForDrives({0, 1000}, "DE"), V({'F', 'G'}));
    EXPECT_EQ(bm::lettersForDrives({}, "E"), V());
    EXPECT_EQ(bm::lettersForDrives({0, 1}, "DEFGHIJKLMNOPQRSTUVWXY"), V({'Z', '?'}));

    struct Path { const char *path; int number; };
    const Path paths[] = {{"/dev/sr0", 0}, {"/dev/sr12", 12}, {"/dev/sr", -1}, {"/dev/sg0", -1},
                          {"/dev/sr1a", -1}, {"/dev/sr12345", -1}, {"sr0", -1}};
    for (const Path &p : paths)
        EXPECT_EQ(bm::srNumber(p.path), p.number) << p.path;
}

TEST(LibburnMaps, OpenErrorsGiveTheirTexts)
{
    struct Row { int err; const char *group; int code; const char *words; };
    const Row rows[] = {
        {EACCES, "cdrom", derr::ActivationFailed, "Members of the group \"cdrom\" may use it"},
        {EPERM, "", derr::ActivationFailed, "Ask the administrator"},
        {EBUSY, "", derr::DeviceBusy, "in use by another program"},
        {ENOENT, "", derr::InvalidDevice, "There is no drive at /dev/sr0"},
        {ENXIO, "", derr::InvalidDevice, "There is no drive at /dev/sr0"},
        {ENOMEDIUM, "", derr::NoMedium, "no disc"},
        {EIO, "", derr::ActivationFailed, "could not be opened"},
    };
    for (const Row &r : rows) {
        const std::string text = bm::openErrorText(r.err, "/dev/sr0", r.group);
        EXPECT_NE(text.find(r.words), std::string::npos) << text;
        EXPECT_NE(text.find("/dev/sr0"), std::string::npos) << text;
        EXPECT_EQ(bm::openErrorCode(r.err), r.code) << r.err;
    }
    EXPECT_EQ(bm::openErrorText(0, "/dev/sr0", ""), "");

    // The group named is the one that owns the device node.
    const std::string node = std::filesystem::temp_directory_path() / ("corvanth-sr-" + std::to_string(::getpid()));
    std::ofstream(node) << "";
    const struct group *daemonGroup = ::getgrnam("daemon");
    if (daemonGroup && ::chown(node.c_str(), uid_t(-1), daemonGroup->gr_gid) == 0) {
        EXPECT_EQ(bm::deviceGroup(node), "daemon");
    } else if (const struct group *own = ::getgrgid(getegid())) {
        EXPECT_EQ(bm::deviceGroup(node), own->gr_name);
    }
    std::filesystem::remove(node);
    EXPECT_EQ(bm::deviceGroup("/corvanth-no-such-node"), "");
    EXPECT_EQ(bm::openErrorCode(0), 0);
}

TEST(LibburnBackend, FindsOpticalNodesByNumberAndAbsentDriveSaysSo)
{
    const auto dir = std::filesystem::temp_directory_path() / ("corvanth-dev-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char *name : {"sr10", "sg0", "sr1", "sr0", "srx", "sda"})
        std::ofstream(dir / name) << "";
    const auto nodes = LibburnBackend::opticalDeviceNodes(dir.string());
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(std::filesystem::path(nodes[0]).filename(), "sr0");
    EXPECT_EQ(std::filesystem::path(nodes[1]).filename(), "sr1");
    EXPECT_EQ(std::filesystem::path(nodes[2]).filename(), "sr10");
    std::filesystem::remove_all(dir);

    // A drive that went away: the text says so, and nothing is grabbed.
    LibburnDevice gone("/dev/corvanth-no-such-drive", DriveInfo{});
    auto r = gone.open();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, derr::InvalidDevice);
    EXPECT_NE(r.error().text.find("There is no drive at /dev/corvanth-no-such-drive"), std::string::npos);
    EXPECT_FALSE(gone.medium().ok());
}

TEST(LibburnMaps, DriveBufferFillFromLibburnsProgress)
{
    struct Row { unsigned capacity; unsigned available; int fill; };
    // No capacity told (file drives) and a free space past the capacity
    // (stale figures) give no fill at all rather than a made-up one.
    const Row rows[] = {{0, 0, -1}, {1000, 1001, -1}, {1000, 1000, 0}, {1000, 250, 75}, {4u << 20, 0, 100}};
    for (const Row &r : rows) {
        burn::burn_progress p {};
        p.buffer_capacity = r.capacity;
        p.buffer_available = r.available;
        EXPECT_EQ(burnrun::bufferFill(p), r.fill) << r.capacity << " " << r.available;
    }
}

// A drive is listed from what the system learnt of it, never opened: its
// identity from sysfs and its abilities from the CD-ROM driver's table,
// whose columns are the drives in the order of its "drive name" row.
TEST(SystemDrives, IdentityAndAbilitiesWithoutOpeningTheDrive)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("corvanth-sysdrives-" + std::to_string(getpid()));
    fs::remove_all(root);
    auto write = [](const fs::path &p, const std::string &text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    write(root / "class/block/sr1/device/vendor", "HL-DT-ST\n");
    write(root / "class/block/sr1/device/model", "DVDRAM GH24NSD1 \n");
    write(root / "class/block/sr1/device/rev", "LG00\n");
    write(root / "cdrom_info", "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
                               "drive name:\t\tsr1\tsr0\n"
                               "Can read DVD:\t\t1\t1\n"
                               "Can write CD-R:\t\t1\t0\n"
                               "Can write CD-RW:\t1\t0\n"
                               "Can write DVD-R:\t1\t0\n"
                               "Can write DVD-RAM:\t1\t0\n"
                               "Can read RAM:\t\t1\t0\n");

    const DriveInfo writer = systemdrives::identity("/dev/sr1", 'D', root.string(), (root / "cdrom_info").string());
    EXPECT_EQ(writer.letter, 'D');
    EXPECT_EQ(writer.vendor, "HL-DT-ST");
    EXPECT_EQ(writer.product, "DVDRAM GH24NSD1");
    EXPECT_EQ(writer.revision, "LG00");
    EXPECT_TRUE(writer.writer);
    EXPECT_TRUE(writer.capabilities.test(std::size_t(Capability::WriteDVDR)));
    EXPECT_TRUE(writer.capabilities.test(std::size_t(Capability::ReadDVDRAM)));

    // The second column: a reader the system knows nothing else of.
    const DriveInfo reader = systemdrives::identity("/dev/sr0", 'E', root.string(), (root / "cdrom_info").string());
    EXPECT_EQ(reader.vendor, "");
    EXPECT_FALSE(reader.writer);
    EXPECT_TRUE(reader.capabilities.test(std::size_t(Capability::ReadDVD)));
    EXPECT_FALSE(reader.capabilities.test(std::size_t(Capability::WriteCDR)));

    // No table: the drive counts as a writer, its open() will tell.
    EXPECT_TRUE(systemdrives::identity("/dev/sr2", 'F', root.string(), (root / "none").string()).writer);
    fs::remove_all(root);
}
