// The session reader on what a medium may hold: nothing, our own images, and
// damaged structures (which must fail cleanly, never hang or crash).

#include <gtest/gtest.h>

#include <cstring>

#include "engine/fs/common/isobytes.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

using Memory = fakes::MemoryMedium;

// Builds a complete image of three nested folders, each holding file.txt, with or without Joliet.
// It reads the image 16 sectors at a time into a buffer sized by sizeInBytes(), and the check
// confirms the stream filled exactly that size.
std::vector<std::uint8_t> image(bool joliet)
{
    ProjectTree tree;
    EXPECT_TRUE(tree.makePath("\\sub\\deeper").ok());
    for (const char *path : {"\\", "\\sub", "\\sub\\deeper"}) {
        EXPECT_TRUE(tree.addFile(path, "file.txt", fakes::text("bytes")).ok());
    }
    ImageOptions o;
    o.joliet = joliet;
    o.volumeLabel = "label";
    ImageBuilder b(tree, o);
    EXPECT_TRUE(b.prepare().ok());
    auto s = b.open();
    std::vector<std::uint8_t> out(b.sizeInBytes());
    std::size_t at = 0;
    while (std::size_t n = s->read(out.data() + at, 16))
        at += n * 2048;
    EXPECT_EQ(at, out.size());
    return out;
}

// LBA of the ISO 9660 root directory in an image.
std::uint32_t rootLba(const std::vector<std::uint8_t> &img) { return iso::get32le(img.data() + 16 * 2048 + 156 + 2); }

} // namespace

TEST(SessionReader, DetectsWhatIsThere)
{
    // Zeroed blocks hold no volume that detect() recognises, so it reports no file system and
    // every tree read fails.
    SessionReader blank(std::make_shared<Memory>(std::vector<std::uint8_t>(64 * 2048, 0)), 0);
    EXPECT_EQ(blank.detect(), 0u);
    EXPECT_FALSE(blank.readPreferredTree().ok());
    EXPECT_EQ(blank.readTree(FsJoliet).error().code, errc::UnsupportedFormat);

    // The medium has fewer blocks than the descriptor offset that rootLba() reads; detect() must
    // still return 0 instead of failing on the short medium.
    SessionReader tiny(std::make_shared<Memory>(std::vector<std::uint8_t>(3 * 2048, 0)), 0);
    EXPECT_EQ(tiny.detect(), 0u);

    SessionReader plain(std::make_shared<Memory>(image(false)), 0);
    EXPECT_EQ(plain.detect(), unsigned(FsIso9660));
    EXPECT_EQ(plain.preferred(), FsIso9660);
    // The plain image gives back the label upper-cased, "label" becoming "LABEL", while the Joliet
    // label below keeps its case.
    EXPECT_EQ(plain.volumeLabel(FsIso9660), "LABEL");
    auto t = plain.readPreferredTree();
    ASSERT_TRUE(t.ok());
    ASSERT_NE(t->child("SUB"), nullptr);
    ASSERT_NE(t->child("SUB")->child("DEEPER"), nullptr);
    EXPECT_NE(t->child("SUB")->child("DEEPER")->child("FILE.TXT"), nullptr);

    SessionReader both(std::make_shared<Memory>(image(true)), 0);
    // When both trees are present, Joliet is the preferred one.
    EXPECT_EQ(both.preferred(), FsJoliet);
    EXPECT_EQ(both.volumeLabel(FsJoliet), "label");
}

TEST(SessionReader, DamagedDirectoriesFailWithoutHanging)
{
    // Each case damages a fresh image in one way, and every one of them must make readTree fail
    // rather than loop or crash.
    struct Case {
        const char *what;
        void (*damage)(std::vector<std::uint8_t> &img);
    };
    const Case cases[] = {
        {"a folder pointing at the root",
         [](std::vector<std::uint8_t> &img) {
             // Point every sub-folder record of the root back at the root.
             const std::uint32_t root = rootLba(img);
             // pos walks the root's records by each record's own length byte; a zero length byte
             // ends the list inside the block.
             std::uint8_t *dir = img.data() + std::size_t(root) * 2048;
             for (std::size_t pos = 0; pos < 2048 && dir[pos];) {
                 // Only records flagged as folders are redirected, which turns the descent into a
                 // cycle back to the root.
                 if (dir[pos + 25] & 0x02)
                     iso::put32both(dir + pos + 2, root);
                 pos += dir[pos];
             }
         }},
        {"a record longer than its block",
         [](std::vector<std::uint8_t> &img) {
             std::uint8_t *dir = img.data() + std::size_t(rootLba(img)) * 2048;
             // third is the offset of the root's third record, found by skipping the lengths of
             // the first two records.
             const std::size_t third = dir[0] + dir[dir[0]];
             // The third record's length is enlarged to 250 bytes.
             dir[third] = 250;
             dir[third + 32] = 240;
         }},
        {"a directory beyond the medium",
         [](std::vector<std::uint8_t> &img) { iso::put32both(img.data() + 16 * 2048 + 156 + 2, 0x7FFFFFF0); }},
        {"a huge directory size",
         [](std::vector<std::uint8_t> &img) { iso::put32both(img.data() + 16 * 2048 + 156 + 10, 0xFFFFFFF0); }},
    };
    // A new image is built for each case, so every damage starts from an intact image.
    for (const auto &c : cases) {
        auto img = image(false);
        c.damage(img);
        SessionReader reader(std::make_shared<Memory>(img), 0);
        auto t = reader.readTree(FsIso9660);
        EXPECT_FALSE(t.ok()) << c.what;
    }
}
