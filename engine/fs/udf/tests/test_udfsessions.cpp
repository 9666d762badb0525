// A second session that keeps the files of the first where they lie, and
// the volume label fitted to the UDF fields.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/fs/udf/udfreader.h"
#include "engine/fs/udf/udftag.h"
#include "engine/stream/extentcontentstream.h"
#include "udfimagefixture.h"

using namespace corvanth::engine;
using namespace udftest;

namespace {

std::string contents(const std::shared_ptr<BlockSource>& source, const FsNode& file)
{
    ExtentContentStream in(source, file.extents);
    if (!in.open())
        return "<open failed>";
    std::string bytes(file.size, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        auto n = in.read(reinterpret_cast<uint8_t*>(bytes.data()) + got, bytes.size() - got);
        // An error, or a zero-byte read before size is reached, counts as short.
        if (!n || *n == 0)
            return "<short read>";
        got += *n;
    }
    return bytes;
}

// Adds the files of an imported tree to the project, pointing at their data.
void importTree(ProjectTree& tree, const FsNode& node, const std::string& folder,
                const std::shared_ptr<BlockSource>& source)
{
    // The tree is walked folder by folder, creating each directory under the project path that
    // createDir returns. Files get only size, source and extents, so they refer to bytes already
    // on the medium.
    for (const auto& c : node.children) {
        if (c.isDir) {
            auto d = tree.createDir(c.name, folder);
            // ASSERT in a void helper returns from the helper only. The caller goes on, and its
            // later checks report what is missing.
            ASSERT_TRUE(d);
            importTree(tree, c, (*d)->path(), source);
        } else {
            FileSource s;
            s.size = c.size;
            s.imported.source = source;
            s.imported.extents = c.extents;
            ASSERT_TRUE(tree.addFile(folder, c.name, std::move(s)));
        }
    }
}

struct SessionCase {
    UdfVersion version;
    UdfPartition partition;
    // kind defaults to a plain UDF image. Two instances below set ImageKind::IsoUdf instead.
    ImageKind kind = ImageKind::Udf;
};

// A copy of the disc whose anchor at block 256 is the one of the session
// starting at `start`, as a drive reporting its last session offers the disc
// to a reader that knows nothing of sessions.
void writeLastSessionView(const fs::path& disc, uint64_t start, const fs::path& view)
{
    std::string bytes = readFile(disc);
    // The anchor of the session starting at start lies at block start + 256.
    std::string anchor = bytes.substr((start + 256) * 2048, 2048);
    auto* tag = reinterpret_cast<uint8_t*>(anchor.data());
    // Bytes 12 to 15 hold the tag location. 256 is 0x00000100, so the little-endian bytes are 00
    // 01 00 00.
    tag[12] = 0x00; // tag location 256, little-endian
    tag[13] = 0x01;
    tag[14] = tag[15] = 0;
    // Byte 4 is the checksum over the 16-byte tag, so it is recomputed after the location changed.
    // The CRC covers the body, which is unchanged, so it needs no update.
    tag[4] = udf::tagChecksum(std::span<const uint8_t>(tag, 16));
    // Only block 256 of the copy is replaced; every other block stays as written.
    bytes.replace(256 * 2048, 2048, anchor);
    std::ofstream(view, std::ios::binary | std::ios::trunc) << bytes;
}

class UdfSessions : public ::testing::TestWithParam<SessionCase> {};

} // namespace

TEST_P(UdfSessions, SecondSessionListsOldAndNewFilesAndReadsTheirBytes)
{
    TempDir dir;
    writeFile(dir.path() / "one/first.txt", "from session one");
    writeFile(dir.path() / "one/keep/data.bin", std::string(10000, 'k'));
    writeFile(dir.path() / "two/second.txt", "from session two");

    ImageOptions o;
    o.kind = GetParam().kind;
    o.udfVersion = GetParam().version;
    o.udfPartition = GetParam().partition;
    o.volumeLabel = "SESSIONS";

    ProjectTree first;
    addTree(first, dir.path() / "one");
    const fs::path image1 = dir.path() / "s1.udf";
    // writeImage returns the image's size in blocks. That count becomes session two's start below.
    auto blocks1 = writeImage(first, o, image1);
    ASSERT_TRUE(blocks1) << blocks1.error().text;

    // The medium grows as a write-once disc does: session two appended.
    const fs::path medium = dir.path() / "medium.img";
    fs::copy_file(image1, medium);
    auto source = openImage(medium);
    ASSERT_TRUE(source);
    auto reader1 = udf::UdfReader::open(source, 0);
    ASSERT_TRUE(reader1) << reader1.error().text;
    auto tree1 = (*reader1)->readTree();
    ASSERT_TRUE(tree1) << tree1.error().text;

    ProjectTree second;
    // "\\" is the project root. The imported files refer to source, the medium as it was before
    // session two.
    importTree(second, *tree1, "\\", source);
    addTree(second, dir.path() / "two");
    // Session two starts right after session one's last block.
    o.sessionStartLba = *blocks1;
    const fs::path image2 = dir.path() / "s2.udf";
    auto blocks2 = writeImage(second, o, image2);
    ASSERT_TRUE(blocks2) << blocks2.error().text;
    {
        // The medium grows by appending session two's bytes. The scope closes the stream so the
        // bytes reach the file before the medium is reopened.
        std::ofstream out(medium, std::ios::binary | std::ios::app);
        out << readFile(image2);
    }

    auto grown = openImage(medium);
    ASSERT_TRUE(grown);
    // The reader is given session two's start, so it reads the structures session two recorded.
    auto reader2 = udf::UdfReader::open(grown, *blocks1);
    ASSERT_TRUE(reader2) << reader2.error().text;
    auto tree2 = (*reader2)->readTree();
    ASSERT_TRUE(tree2) << tree2.error().text;
    ASSERT_NE(tree2->child("first.txt"), nullptr);
    ASSERT_NE(tree2->child("second.txt"), nullptr);
    ASSERT_NE(tree2->child("keep"), nullptr);
    ASSERT_NE(tree2->child("keep")->child("data.bin"), nullptr);
    EXPECT_EQ(contents(grown, *tree2->child("first.txt")), "from session one");
    EXPECT_EQ(contents(grown, *tree2->child("second.txt")), "from session two");
    EXPECT_EQ(contents(grown, *tree2->child("keep")->child("data.bin")), std::string(10000, 'k'));
    // The old data was not written again: the file still lies in session one.
    EXPECT_LT(tree2->child("first.txt")->extents.front().lba, *blocks1);
    // The new file's data lies in session two.
    EXPECT_GE(tree2->child("second.txt")->extents.front().lba, *blocks1);

    std::string out;
    if (haveTool("udfinfo")) {
        // numfiles 3 counts first.txt, data.bin and second.txt. numdirs 2 counts the root and
        // keep.
        ASSERT_EQ(run("udfinfo --startblock=" + std::to_string(*blocks1) + " '" + medium.string() + "'", out), 0)
            << out;
        EXPECT_NE(out.find("\nnumfiles=3\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\nnumdirs=2\n"), std::string::npos) << out;
    }

    // Independent readers see both sessions' files. The first file kept in
    // place must not sit at partition block 0, which libudfread takes for
    // "not recorded".
    const fs::path lastSession = dir.path() / "last-session.img";
    writeLastSessionView(medium, *blocks1, lastSession);
    const auto expectBothSessions = [&](const fs::path& x) {
        EXPECT_EQ(readFile(x / "first.txt"), "from session one");
        EXPECT_EQ(readFile(x / "second.txt"), "from session two");
        EXPECT_EQ(readFile(x / "keep/data.bin"), std::string(10000, 'k'));
    };
    // Neither reads virtual partitions, and 7z no metadata partitions.
    const bool physical = GetParam().partition == UdfPartition::Physical;
    // UdfVersion values compare in revision order, so every version from V250 up counts as having
    // a metadata partition here.
    const bool metadata = GetParam().version >= UdfVersion::V250;
    // An empty UDFREADDUMP_PATH skips the libudfread check.
    const std::string udfreaddump = UDFREADDUMP_PATH;
    if (!udfreaddump.empty() && physical) {
        const fs::path x = dir.path() / "udfread";
        ASSERT_EQ(run(udfreaddump + " '" + lastSession.string() + "' '" + x.string() + "'", out), 0) << out;
        expectBothSessions(x);
    }
    if (haveTool("7z") && physical && !metadata) {
        const fs::path x = dir.path() / "7z";
        // -tudf makes 7z read the view as UDF.
        ASSERT_EQ(run("7z x -tudf -y -o'" + x.string() + "' '" + lastSession.string() + "'", out), 0) << out;
        expectBothSessions(x);
    }

    // Session one still reads as it was.
    auto again = udf::UdfReader::open(grown, 0);
    ASSERT_TRUE(again);
    auto old = (*again)->readTree();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->child("second.txt"), nullptr);
}

// The instances cover physical partitions at V201 and V260 and a virtual one at V201. They also
// cover two ImageKind::IsoUdf images, at V201 and V250.
INSTANTIATE_TEST_SUITE_P(Partitions, UdfSessions,
                         ::testing::Values(SessionCase { UdfVersion::V201, UdfPartition::Physical },
                                           SessionCase { UdfVersion::V201, UdfPartition::Virtual },
                                           SessionCase { UdfVersion::V260, UdfPartition::Physical },
                                           SessionCase { UdfVersion::V201, UdfPartition::Physical, ImageKind::IsoUdf },
                                           SessionCase { UdfVersion::V250, UdfPartition::Physical, ImageKind::IsoUdf }));

TEST(UdfLabel, LabelIsFittedToEachField)
{
    struct Case {
        std::string label;
        std::string logicalVolume; // 128-byte dstring: 126 or 63 characters
        std::string volume;        // 32-byte dstring: 30 or 15 characters
    };
    const std::string wide = "\xE6\x97\xA5"; // U+65E5, needs 16 bits
    std::string wide70, wide63, wide15;
    // 70 wide characters exceed both fields: 63 fit in the 128-byte one and 15 in the 32-byte one.
    for (int i = 0; i < 70; ++i)
        wide70 += wide;
    for (int i = 0; i < 63; ++i)
        wide63 += wide;
    for (int i = 0; i < 15; ++i)
        wide15 += wide;
    // Each case gives the label, then what the logical volume identifier and the volume identifier
    // hold after cutting. 200 A's keep 126 and 30, and the empty label stays empty in both.
    const Case cases[] = {
        { "Holiday 2024", "Holiday 2024", "Holiday 2024" },
        { std::string(200, 'A'), std::string(126, 'A'), std::string(30, 'A') },
        { wide70, wide63, wide15 },
        { "", "", "" },
    };
    TempDir dir;
    writeFile(dir.path() / "src/a.txt", "a");
    ProjectTree tree;
    addTree(tree, dir.path() / "src");
    for (const Case& c : cases) {
        ImageOptions o;
        o.kind = ImageKind::Udf;
        o.udfVersion = UdfVersion::V201;
        o.volumeLabel = c.label;
        const fs::path image = dir.path() / "label.udf";
        auto written = writeImage(tree, o, image);
        ASSERT_TRUE(written) << written.error().text;
        auto reader = udf::UdfReader::open(openImage(image), 0);
        ASSERT_TRUE(reader);
        // volumeLabel must equal the logical volume identifier, the longer of the two fields.
        EXPECT_EQ((*reader)->volumeLabel(), c.logicalVolume);
        std::string out;
        if (haveTool("udfinfo")) {
            ASSERT_EQ(run("udfinfo '" + image.string() + "'", out), 0) << out;
            // udfinfo prints lvid and vid each on its own line, so the newlines on both sides make
            // the match exact rather than a prefix.
            EXPECT_NE(out.find("\nlvid=" + c.logicalVolume + "\n"), std::string::npos) << out;
            EXPECT_NE(out.find("\nvid=" + c.volume + "\n"), std::string::npos) << out;
        }
    }
}
