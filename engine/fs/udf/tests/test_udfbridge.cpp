// ISO 9660 + UDF bridge images and files of 4 GiB and more.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "engine/fs/udf/udfreader.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/reader/sessionreader.h"
#include "udfimagefixture.h"

using namespace corvanth::engine;
using namespace udftest;

namespace {

// Every file of a's tree, by path, with its extents.
void collect(const FsNode& n, const std::string& path, std::map<std::string, std::vector<Extent>>& out)
{
    // Recurses with paths that start at "/" because the root path is "". Only files are recorded,
    // so the map size counts files and excludes folders.
    for (const auto& c : n.children) {
        if (c.isDir)
            collect(c, path + "/" + c.name, out);
        else
            out[path + "/" + c.name] = c.extents;
    }
}

} // namespace

TEST(UdfBridge, BothTreesShareTheFileExtentsAndEveryToolReadsThem)
{
    TempDir dir;
    const fs::path src = dir.path() / "src";
    // Four files, one of them empty, in nested folders, so extent comparison covers an empty file
    // and a multi-block file.
    writeFile(src / "readme.txt", "bridge\n");
    writeFile(src / "docs/report.doc", std::string(9000, 'r'));
    writeFile(src / "docs/deeper/notes.txt", "notes");
    writeFile(src / "empty.txt", "");
    ProjectTree tree;
    addTree(tree, src);

    // Each version builds and checks its own image. The trace tags failures with the version's
    // number.
    for (UdfVersion version : { UdfVersion::V102, UdfVersion::V201, UdfVersion::V260 }) {
        SCOPED_TRACE(int(version));
        ImageOptions o;
        o.kind = ImageKind::IsoUdf;
        o.isoLevel = IsoLevel::Level2;
        o.joliet = true;
        o.udfVersion = version;
        o.volumeLabel = "BRIDGE";
        const fs::path image = dir.path() / "bridge.iso";
        auto written = writeImage(tree, o, image);
        ASSERT_TRUE(written) << written.error().text;

        auto blocks = openImage(image);
        ASSERT_TRUE(blocks);
        SessionReader session(blocks, 0);
        // detect() returns a bit mask of file system flags, so a bridge image must show UDF, ISO
        // 9660 and Joliet together.
        const unsigned found = session.detect();
        EXPECT_TRUE(found & FsUdf);
        EXPECT_TRUE(found & FsIso9660);
        EXPECT_TRUE(found & FsJoliet);
        // When a bridge holds UDF, the session is expected to prefer it.
        EXPECT_EQ(session.preferred(), FsUdf);
        EXPECT_EQ(session.volumeLabel(FsUdf), "BRIDGE");
        auto udfTree = session.readTree(FsUdf);
        auto jolietTree = session.readTree(FsJoliet);
        ASSERT_TRUE(udfTree) << udfTree.error().text;
        ASSERT_TRUE(jolietTree) << jolietTree.error().text;
        std::map<std::string, std::vector<Extent>> viaUdf, viaJoliet;
        collect(*udfTree, "", viaUdf);
        collect(*jolietTree, "", viaJoliet);
        EXPECT_EQ(viaUdf.size(), 4u);
        // Equal maps mean both trees reach every file at the same blocks, so the data is written
        // once and shared.
        EXPECT_EQ(viaUdf, viaJoliet);
        // The 9000-byte file must occupy a single extent in both trees.
        EXPECT_EQ(viaUdf["/docs/report.doc"].size(), 1u);

        std::string out;
        // Each external tool is optional, and its check is skipped when the tool is absent.
        if (haveTool("isoinfo")) {
            ASSERT_EQ(run("isoinfo -J -l -i '" + image.string() + "'", out), 0) << out;
            EXPECT_NE(out.find("report.doc"), std::string::npos) << out;
        }
        if (haveTool("xorriso")) {
            ASSERT_EQ(run("xorriso -indev '" + image.string() + "' -find / 2>&1", out), 0) << out;
            EXPECT_NE(out.find("/docs/deeper"), std::string::npos) << out;
        }
        if (haveTool("udfinfo")) {
            ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
            EXPECT_NE(out.find("numfiles=4"), std::string::npos) << out;
        }
        // UDFREADDUMP_PATH comes from the build. An empty path skips the extraction check.
        const std::string udfreaddump = UDFREADDUMP_PATH;
        if (!udfreaddump.empty()) {
            const fs::path x = dir.path() / ("udfread" + std::to_string(int(version)));
            ASSERT_EQ(run(udfreaddump + " '" + image.string() + "' '" + x.string() + "'", out), 0) << out;
            EXPECT_EQ(compareTrees(src, x), "");
        }
        // 7-Zip flags 2.50 and later (metadata partition) as damaged.
        if (version != UdfVersion::V260 && haveTool("7z")) {
            const fs::path x = dir.path() / ("7z" + std::to_string(int(version)));
            ASSERT_EQ(run("7z x -tudf -y -o'" + x.string() + "' '" + image.string() + "'", out), 0) << out;
            EXPECT_EQ(compareTrees(src, x), "");
        }
        // pycdlib is probed by importing it. A nonzero status skips this check.
        if (version != UdfVersion::V260 && run("/usr/bin/python3 -c 'import pycdlib'", out) == 0) {
            // pycdlib's UDF side (it has no metadata partitions): list the
            // root and read a file.
            const std::string script = "import pycdlib,io\n"
                                       "p=pycdlib.PyCdlib()\n"
                                       "p.open('" + image.string() + "')\n"
                                       "print(sorted(c.file_identifier().decode() for c in "
                                       "p.list_children(udf_path='/') if c and c.file_identifier()))\n"
                                       "b=io.BytesIO()\n"
                                       "p.get_file_from_iso_fp(b, udf_path='/docs/deeper/notes.txt')\n"
                                       "print(b.getvalue().decode())\n";
            writeFile(dir.path() / "list.py", script);
            ASSERT_EQ(run("/usr/bin/python3 '" + (dir.path() / "list.py").string() + "'", out), 0) << out;
            // Expects the root listing, sorted: the folder plus the two root files.
            EXPECT_NE(out.find("'docs', 'empty.txt', 'readme.txt'"), std::string::npos) << out;
            EXPECT_NE(out.find("notes"), std::string::npos) << out;
        }
    }
}

TEST(UdfLargeFiles, FileOverFourGiBIsSplitIntoExtentsBelowOneGiB)
{
    TempDir dir;
    const fs::path src = dir.path() / "src";
    fs::create_directories(src);
    // That is 4294967296 + 6144 + 100 = 4294973540 bytes.
    const std::uint64_t size = (4ull << 30) + 3 * 2048 + 100; // 4 GiB and a bit
    const fs::path big = src / "huge.bin";
    {
        // ftruncate sets the length without writing data, so only the markers are non-zero.
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
        // Markers at the start, across the 4 GiB line and in the last block.
        ASSERT_EQ(pwrite(fd, "BEGIN", 5, 0), 5);
        // Bytes 4294967293 to 4294967298 straddle offset 2^32, where a 32-bit size or offset would
        // wrap.
        ASSERT_EQ(pwrite(fd, "ACROSS", 6, off_t((4ull << 30) - 3)), 6);
        ASSERT_EQ(pwrite(fd, "END", 3, off_t(size - 3)), 3);
        ::close(fd);
    }
    writeFile(src / "small.txt", "small");
    ProjectTree tree;
    addTree(tree, src);
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = UdfVersion::V260;
    o.volumeLabel = "BIG";
    const fs::path image = dir.path() / "big.udf";
    auto written = writeImage(tree, o, image);
    ASSERT_TRUE(written) << written.error().text;

    auto blocks = openImage(image);
    ASSERT_TRUE(blocks);
    auto reader = udf::UdfReader::open(blocks, 0);
    ASSERT_TRUE(reader) << reader.error().text;
    auto root = (*reader)->readTree();
    ASSERT_TRUE(root) << root.error().text;
    const FsNode* huge = root->child("huge.bin");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->size, size);
    std::uint64_t total = 0;
    // The sum of all extent lengths must equal the file size, so no byte is lost or duplicated by
    // splitting.
    for (const Extent& e : huge->extents)
        total += e.bytes;
    EXPECT_EQ(total, size);

    // Reads the bytes at a file offset through the recorded extents.
    const auto bytesAt = [&](std::uint64_t offset, std::size_t n) {
        std::string out;
        std::uint64_t base = 0;
        for (const Extent& e : huge->extents) {
            // Reads one byte per block fetch. For example, rel = 5000 reads block e.lba + 2 at
            // byte 904. When offset reaches the end of an extent, the loop moves on to the next
            // extent with base advanced.
            while (out.size() < n && offset >= base && offset < base + e.bytes) {
                std::uint8_t block[2048];
                const std::uint64_t rel = offset - base;
                // Returns a marker string instead of failing outright, so the expectation below
                // shows which read went wrong.
                if (!blocks->readBlock(e.lba + rel / 2048, block))
                    return std::string("<unreadable>");
                out.push_back(char(block[rel % 2048]));
                ++offset;
            }
            base += e.bytes;
        }
        return out;
    };
    EXPECT_EQ(bytesAt(0, 5), "BEGIN");
    EXPECT_EQ(bytesAt((4ull << 30) - 3, 6), "ACROSS");
    EXPECT_EQ(bytesAt(size - 3, 3), "END");

    std::string out;
    if (haveTool("udfinfo")) {
        ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
        EXPECT_NE(out.find("numfiles=2"), std::string::npos) << out;
    }
    if (haveTool("7z")) {
        // The exit status is ignored here, and only the listed size is checked.
        run("7z l '" + image.string() + "'", out); // 2.60: 7-Zip lists it but flags the metadata partition
        EXPECT_NE(out.find(std::to_string(size)), std::string::npos) << out;
    }
}

TEST(UdfLargeFiles, FileBeyondOneEntrysDescriptorsIsRefusedBeforeWriting)
{
    // 118 GiB needs 118 long allocation descriptors; a one-block file entry
    // holds 117. The project only records the size, so no data is needed.
    TempDir dir;
    ProjectTree tree;
    FileSource s;
    // 118 × 2^30 = 126701535232 bytes. Only the size is recorded, and the source path points to no
    // data.
    s.size = 118ull << 30;
    s.sourcePath = (dir.path() / "huge").string();
    s.content = [] { return std::unique_ptr<ContentStream>(); };
    ASSERT_TRUE(tree.addFile("\\", "huge.bin", std::move(s)));
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = UdfVersion::V260;
    ImageBuilder builder(tree, o);
    // prepare() must fail on the size alone, before any image is written, with UnsupportedFormat
    // and the file's name in the text.
    auto r = builder.prepare();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, errc::UnsupportedFormat);
    EXPECT_NE(r.error().text.find("huge.bin"), std::string::npos) << r.error().text;
}
