// Our UDF reader on damaged and foreign input: it falls back to the reserve
// structures the writer records, and refuses what is not UDF.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/fs/udf/udfreader.h"
#include "engine/fs/udf/udftag.h"
#include "udfimagefixture.h"

using namespace corvanth::engine;
using namespace udftest;

namespace {

uint32_t le32(const std::string& s, size_t at)
{
    // This is a little-endian 32-bit read. Each char is cast to uint8_t first, so bytes above 0x7F
    // do not sign-extend into the higher bits.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16
        | uint32_t(uint8_t(s[at + 3])) << 24;
}

// Blocks of an image whose tag has the given identifier (and file type for entries).
std::vector<uint32_t> blocksWithTag(const std::string& image, uint16_t tag, int fileType = -1)
{
    std::vector<uint32_t> found;
    // Only whole 2048-byte blocks are checked; a trailing partial block is skipped.
    for (size_t b = 0; b * 2048 + 2048 <= image.size(); ++b) {
        const auto* p = reinterpret_cast<const uint8_t*>(image.data() + b * 2048);
        // Byte 27 is where file entries hold their file type. A fileType of -1 accepts any block
        // with the tag.
        if (udf::verifyTag(std::span<const uint8_t>(p, 2048)) == tag && (fileType < 0 || p[27] == fileType))
            found.push_back(uint32_t(b));
    }
    return found;
}

// Byte 20 lies past the 16-byte tag. XOR with 0x5A therefore leaves the tag checksum valid but
// breaks the CRC, so verifyTag rejects the block.
void damage(std::string& image, uint32_t block) { image[size_t(block) * 2048 + 20] ^= 0x5A; }

} // namespace

TEST(UdfReaderFallback, ReadsThroughReserveSequenceEndAnchorAndMetadataMirror)
{
    TempDir dir;
    writeFile(dir.path() / "src/a.txt", "alpha");
    writeFile(dir.path() / "src/sub/b.txt", "beta");
    ProjectTree tree;
    addTree(tree, dir.path() / "src");
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = UdfVersion::V260;
    o.volumeLabel = "FALLBACK";
    const fs::path image = dir.path() / "image.udf";
    ASSERT_TRUE(writeImage(tree, o, image));

    std::string bytes = readFile(image);
    // Anchor at 256 gone, main sequence gone, main metadata file entry gone.
    damage(bytes, 256);
    const uint32_t mainVds = le32(bytes, 256 * 2048 + 20);
    for (uint32_t b = mainVds; b < mainVds + 6; ++b)
        damage(bytes, b);
    // File type 250 picks out the main metadata file entry. Exactly one is expected, and damaging
    // it leaves the reader with only the mirror.
    const auto metadataEntries = blocksWithTag(bytes, udf::tagExtendedFileEntry, 250);
    ASSERT_EQ(metadataEntries.size(), 1u);
    damage(bytes, metadataEntries.front());
    const fs::path broken = dir.path() / "broken.udf";
    std::ofstream(broken, std::ios::binary) << bytes;

    // This opens with session start 0 and no intact anchor at 256 or main sequence. Even so, the
    // reader must still report the label, the 2.60 revision and the full tree.
    auto reader = udf::UdfReader::open(openImage(broken), 0);
    ASSERT_TRUE(reader) << reader.error().text;
    EXPECT_EQ((*reader)->volumeLabel(), "FALLBACK");
    EXPECT_EQ((*reader)->revision(), 0x0260);
    auto root = (*reader)->readTree();
    ASSERT_TRUE(root) << root.error().text;
    ASSERT_NE(root->child("sub"), nullptr);
    EXPECT_NE(root->child("sub")->child("b.txt"), nullptr);
    // Size 5 is the length of "alpha", so the file entry behind a.txt was found and read.
    EXPECT_EQ(root->child("a.txt")->size, 5u);
}

TEST(UdfReaderFallback, RefusesWhatIsNotUdf)
{
    TempDir dir;
    writeFile(dir.path() / "src/a.txt", "alpha");
    ProjectTree tree;
    addTree(tree, dir.path() / "src");
    ImageOptions iso;
    iso.kind = ImageKind::Iso9660;
    const fs::path isoImage = dir.path() / "plain.iso";
    ASSERT_TRUE(writeImage(tree, iso, isoImage));
    auto plain = openImage(isoImage);
    ASSERT_TRUE(plain);
    // An ISO 9660 image must be refused at each entry point. probe says false, open fails with
    // UnsupportedFormat, and openUdfReader gives nullptr.
    EXPECT_FALSE(udf::UdfReader::probe(*plain, 0));
    auto r = udf::UdfReader::open(plain, 0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, errc::UnsupportedFormat);
    EXPECT_EQ(udf::openUdfReader(plain, 0), nullptr);

    // A UDF image cut short of its file entries: an error, not a crash or a
    // made-up tree.
    ImageOptions u;
    u.kind = ImageKind::Udf;
    const fs::path full = dir.path() / "full.udf";
    ASSERT_TRUE(writeImage(tree, u, full));
    std::string bytes = readFile(full);
    // Every plain file entry is damaged while the volume structures stay intact. So open succeeds,
    // and only readTree must fail.
    const auto entries = blocksWithTag(bytes, udf::tagFileEntry);
    ASSERT_FALSE(entries.empty());
    for (uint32_t b : entries)
        damage(bytes, b);
    const fs::path cut = dir.path() / "cut.udf";
    std::ofstream(cut, std::ios::binary) << bytes;
    auto damaged = udf::UdfReader::open(openImage(cut), 0);
    ASSERT_TRUE(damaged);
    auto tree2 = (*damaged)->readTree();
    EXPECT_FALSE(tree2);
}
