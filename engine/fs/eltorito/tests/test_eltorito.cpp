// El Torito boot discs: what the catalogue records (read by xorriso and
// isoinfo), the checks on the boot image, and a real boot in qemu when it is
// installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "../../iso9660/tests/isotestutil.h"
#include "engine/fs/eltorito/eltoritowriter.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;
using namespace isotest;

namespace {

// A boot sector of our own: prints a line on the first serial port, then
// asks qemu's debug-exit port to end the machine (and halts elsewhere).
//   cli / push cs / pop ds / call next / next: pop si / add si, msg-next
//   mov dx, 0x3F8 / lp: lodsb / test al,al / jz done / out dx,al / jmp lp
//   done: mov al,0 / out 0xF4,al / hlt / jmp $-1 / msg: "CORVANTH BOOT OK\r\n\0"
std::string bootSector()
{
    const std::uint8_t code[] = {0xFA, 0x0E, 0x1F, 0xE8, 0x00, 0x00, 0x5E, 0x83, 0xC6, 0x16, 0xBA, 0xF8, 0x03, 0xAC,
                                 0x84, 0xC0, 0x74, 0x03, 0xEE, 0xEB, 0xF8, 0xB0, 0x00, 0xE6, 0xF4, 0xF4, 0xEB, 0xFD};
    std::string s(reinterpret_cast<const char *>(code), sizeof code);
    s += "CORVANTH BOOT OK\r\n";
    s += '\0';
    // Pads to 512 bytes and sets 0x55 0xAA at 510 and 511, the signature computeBlocks requires
    // for a hard-disk emulation.
    s.resize(512, '\0');
    s[510] = char(0x55);
    s[511] = char(0xAA);
    return s;
}

// A 1 MiB disk image whose first partitions entries get a nonzero type byte; computeBlocks accepts
// only exactly one, so 2 makes a refused image.
std::string hardDiskImage(int partitions)
{
    std::string s = bootSector();
    for (int i = 0; i < partitions; ++i)
        s[446 + 16 * i + 4] = char(0x0C); // FAT32 LBA
    s.resize(1024 * 1024, '\0');
    return s;
}

struct Built {
    std::string error;
    std::string image;
};

// Writes the boot image, builds a one-file project with booting enabled, and returns the error
// text of writeImage, empty on success.
Built build(const ScratchDir &dir, const BootOptions &boot, const std::string &bootImage)
{
    writeFile(dir / "boot.img", bootImage);
    ProjectTree tree;
    EXPECT_TRUE(tree.addFile("\\", "readme.txt", fakes::text("xxxxx")).ok());
    ImageOptions o;
    o.boot = boot;
    o.boot.enabled = true;
    o.boot.imagePath = dir / "boot.img";
    o.volumeLabel = "BOOTDISC";
    Built b;
    b.image = dir / "boot.iso";
    b.error = writeImage(tree, o, b.image);
    return b;
}

} // namespace

TEST(ElTorito, CatalogueRecordsPlatformEmulationSegmentAndCount)
{
    struct Case {
        BootPlatform platform;
        BootEmulation emulation;
        int loadSegment;
        int sectorCount;
        std::string image;
        const char *platformText; // as xorriso reports it
        const char *mediaText;
    };
    const std::string floppy144 = bootSector() + std::string(1474560 - 512, '\0');
    const Case cases[] = {
        {BootPlatform::X86, BootEmulation::None, 1984, 4, bootSector() + std::string(1536, '\0'), "BIOS", "none"},
        {BootPlatform::X86, BootEmulation::Floppy144, 1984, 1, floppy144, "BIOS", "fd1.4"},
        {BootPlatform::PowerPC, BootEmulation::Floppy12, 0x1000, 1, bootSector() + std::string(1228800 - 512, '\0'),
         "PPC", "fd1.2"},
        {BootPlatform::Mac, BootEmulation::Floppy288, 1984, 1, bootSector() + std::string(2949120 - 512, '\0'), "Mac",
         "fd2.8"},
        {BootPlatform::X86, BootEmulation::HardDisk, 1984, 1, hardDiskImage(1), "BIOS", "hd"},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        BootOptions boot;
        boot.platform = c.platform;
        boot.emulation = c.emulation;
        boot.loadSegment = c.loadSegment;
        boot.sectorCount = c.sectorCount;
        // Longer than the 24 bytes of the catalogue field, so the truncation is checked below.
        boot.developerId = "Corvanth Boot Loader with a much too long identifier";
        const Built b = build(dir, boot, c.image);
        ASSERT_EQ(b.error, "") << c.mediaText;

        const ToolRun x = run("xorriso -indev " + quote(b.image) + " -report_el_torito plain 2>/dev/null");
        std::smatch m;
        // Captures platform, media type, load segment, load count and the image's block number
        // from xorriso's row for boot image 1.
        const std::regex row(R"(El Torito boot img :\s+1\s+(\S+)\s+y\s+(\S+)\s+(0x[0-9a-f]+)\s+\S+\s+(\d+)\s+(\d+))");
        ASSERT_TRUE(std::regex_search(x.out, m, row)) << x.out;
        EXPECT_EQ(m[1], c.platformText);
        EXPECT_EQ(m[2], c.mediaText);
        char seg[16];
        std::snprintf(seg, sizeof seg, "0x%04x", c.loadSegment);
        EXPECT_EQ(m[3], seg);
        // Emulated media record a count of 1 whatever sectorCount says.
        EXPECT_EQ(std::stoi(m[4]), c.emulation == BootEmulation::None ? c.sectorCount : 1);

        // The boot image lies where the catalogue says, byte for byte.
        const std::uint64_t lba = std::stoull(m[5]);
        const std::string image = readFile(b.image);
        // The image must hold the whole boot image at that block before the byte comparison.
        ASSERT_GE(image.size(), lba * 2048 + c.image.size());
        EXPECT_TRUE(image.compare(lba * 2048, c.image.size(), c.image) == 0);

        // isoinfo decodes the validation entry (it shows 23 of the identifier's
        // 24 bytes); the catalogue holds the identifier cut to its 24 bytes.
        const ToolRun info = run("isoinfo -d -i " + quote(b.image));
        EXPECT_NE(info.out.find("ID 'Corvanth Boot Loader wi'"), std::string::npos) << info.out;
        std::smatch cat;
        ASSERT_TRUE(std::regex_search(info.out, cat, std::regex(R"(El Torito VD version 1 found, boot catalog is in sector (\d+))")));
        EXPECT_EQ(image.substr(std::stoull(cat[1]) * 2048 + 4, 24), "Corvanth Boot Loader wit");

        auto src = FileBlockSource::open(b.image);
        ASSERT_TRUE(src.ok());
        SessionReader reader(std::shared_ptr<BlockSource>(std::move(*src)), 0);
        // Reading the image back must find the El Torito record alongside ISO 9660 and Joliet.
        EXPECT_EQ(reader.detect(), unsigned(FsIso9660 | FsJoliet | FsElTorito));
    }
}

TEST(ElTorito, ImagesThatDoNotFitTheirEmulationAreRefusedAtPrepare)
{
    struct Case {
        const char *what;
        BootEmulation emulation;
        int sectorCount;
        std::string image;
        const char *mentions;
    };
    // Each case fails in computeBlocks; the last two fail the 1-to-65535 range and the empty-image
    // check.
    const Case cases[] = {
        {"floppy of the wrong size", BootEmulation::Floppy144, 1, bootSector() + std::string(1000, '\0'), "1474560"},
        {"hard disk without a boot record", BootEmulation::HardDisk, 1, std::string(4096, '\0'), "master boot record"},
        {"hard disk with two partitions", BootEmulation::HardDisk, 1, hardDiskImage(2), "exactly one partition"},
        {"more sectors than the image", BootEmulation::None, 9, bootSector() + std::string(1536, '\0'), "9 sectors"},
        {"no sectors", BootEmulation::None, 0, bootSector(), "1 to 65535"},
        {"empty image", BootEmulation::None, 1, std::string(), "empty"},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        BootOptions boot;
        boot.emulation = c.emulation;
        boot.sectorCount = c.sectorCount;
        const Built b = build(dir, boot, c.image);
        // The error text contains "prepare: " followed by the BootImageInvalid code, so the
        // failure comes during prepare, before any data is written.
        EXPECT_NE(b.error.find("prepare: " + std::to_string(errc::BootImageInvalid)), std::string::npos)
            << c.what << ": " << b.error;
        EXPECT_NE(b.error.find(c.mentions), std::string::npos) << c.what << ": " << b.error;
    }
    // A boot image that does not exist.
    ScratchDir dir;
    ProjectTree tree;
    ImageOptions o;
    o.boot.enabled = true;
    // The path does not exist, so the size probe in computeBlocks fails and the error names the
    // file.
    o.boot.imagePath = dir / "missing.img";
    ImageBuilder b(tree, o);
    auto r = b.prepare();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, errc::BootImageInvalid);
    EXPECT_NE(r.error().text.find("missing.img"), std::string::npos);
}

TEST(ElTorito, BootsInQemu)
{
    // Skips when qemu-system-x86_64 is not on the PATH.
    if (run("command -v qemu-system-x86_64").status != 0)
        GTEST_SKIP() << "qemu-system-x86_64 is not installed";
    struct Case {
        BootEmulation emulation;
        std::string image;
    };
    const Case cases[] = {
        {BootEmulation::None, bootSector() + std::string(1536, '\0')},
        {BootEmulation::Floppy144, bootSector() + std::string(1474560 - 512, '\0')},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        BootOptions boot;
        boot.emulation = c.emulation;
        // Four 512-byte sectors are the whole 2048-byte image in the no-emulation case; the floppy
        // case records 1 in the catalogue whatever this says.
        boot.sectorCount = 4;
        const Built b = build(dir, boot, c.image);
        ASSERT_EQ(b.error, "");
        // timeout ends a guest that never exits, the debug-exit device at 0xf4 lets the boot
        // sector end qemu, the serial port goes to stdout where the message is looked for, and
        // head caps the captured output.
        const ToolRun q = run("timeout 30 qemu-system-x86_64 -nographic -no-reboot -m 32 -boot d -cdrom " +
                              quote(b.image) +
                              " -device isa-debug-exit,iobase=0xf4,iosize=0x04 -display none -serial stdio"
                              " -monitor none 2>&1 | head -c 20000");
        EXPECT_NE(q.out.find("CORVANTH BOOT OK"), std::string::npos) << int(c.emulation) << "\n" << q.out;
    }
}
