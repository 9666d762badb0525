// Crafted media: one field of a valid image changed the way an attacker
// would change it. The reader must give an error or a tree, never read past
// what it fetched, allocate by a recorded size, or let an exception out.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <span>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udftag.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

using Image = std::vector<std::uint8_t>;

Image build(ImageOptions o)
{
    ProjectTree tree;
    EXPECT_TRUE(tree.makePath("\\folder").ok());
    EXPECT_TRUE(tree.addFile("\\", "a long file name.txt", fakes::text("first")).ok());
    EXPECT_TRUE(tree.addFile("\\folder", "inner.txt", fakes::text("second")).ok());
    o.volumeLabel = "hostile";
    ImageBuilder b(tree, o);
    EXPECT_TRUE(b.prepare().ok());
    auto s = b.open();
    Image out(b.sizeInBytes());
    std::size_t at = 0;
    while (std::size_t n = s->read(out.data() + at, 16))
        at += n * 2048;
    return out;
}

Image rockRidgeImage()
{
    ImageOptions o;
    o.rockRidge = true;
    return build(o);
}

Image udfImage(UdfVersion v = UdfVersion::V102)
{
    ImageOptions o;
    o.kind = ImageKind::Udf;
    o.udfVersion = v;
    return build(o);
}

std::uint8_t *block(Image &img, std::uint64_t lba) { return img.data() + lba * 2048; }

// The logical volume descriptors of the main and the reserve sequence.
std::vector<std::uint64_t> lvdLbas(const Image &img)
{
    std::vector<std::uint64_t> found;
    for (std::uint64_t lba = 16; lba < img.size() / 2048; ++lba)
        if (udf::verifyTag(std::span(img).subspan(lba * 2048, 2048)) == udf::tagLogicalVolume)
            found.push_back(lba);
    EXPECT_EQ(found.size(), 2u);
    return found;
}

// Re-seals a UDF descriptor after a field was changed, so only the change
// itself is wrong and the reader cannot refuse it for a bad checksum.
void reseal(Image &img, std::uint64_t lba, std::size_t length)
{
    std::span<std::uint8_t> d(block(img, lba), length);
    udf::finishTag(d, udf::get16(d, 0), udf::get16(d, 2), udf::get32(d, 12));
}

// The first record of the root after "." and "..".
std::uint8_t *firstRootRecord(Image &img)
{
    std::uint8_t *dir = block(img, iso::get32le(img.data() + 16 * 2048 + 156 + 2));
    return dir + dir[0] + dir[dir[0]];
}

// The first system use entry of a record with the given signature.
std::uint8_t *systemUseEntry(std::uint8_t *record, const char sig[2])
{
    const std::size_t len = record[0];
    std::size_t pos = 33 + record[32] + (record[32] % 2 == 0 ? 1 : 0);
    while (pos + 4 <= len && record[pos + 2] >= 4) {
        if (record[pos] == sig[0] && record[pos + 1] == sig[1])
            return record + pos;
        pos += record[pos + 2];
    }
    ADD_FAILURE() << "no " << sig[0] << sig[1] << " entry";
    return record;
}

// Blocks beyond the image read as zeros, as the unwritten part of a large
// recorded session does on a virtual medium.
class SparseMedium : public BlockSource {
public:
    SparseMedium(Image img, std::uint64_t blocks) : m_img(std::move(img)), m_blocks(blocks) {}
    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
    {
        if (lba >= m_blocks)
            return false;
        if (lba < m_img.size() / 2048)
            std::memcpy(buf, m_img.data() + lba * 2048, 2048);
        else
            std::memset(buf, 0, 2048);
        return true;
    }
    std::uint64_t blockCount() const override { return m_blocks; }

private:
    Image m_img;
    std::uint64_t m_blocks;
};

struct Case {
    const char *what;
    std::function<Image()> make;
    FileSystemFlag fs;
    bool readable; // whether a tree may still come out
};

} // namespace

TEST(HostileMedia, CraftedFieldsGiveErrorsNotCrashes)
{
    const Case cases[] = {
        {"UDF type 1 partition map marked type 2",
         [] {
             Image img = udfImage();
             for (const std::uint64_t lba : lvdLbas(img)) {
                 block(img, lba)[440] = 2;
                 reseal(img, lba, 440 + 6);
             }
             return img;
         },
         FsUdf, false},
        {"UDF map table length that wraps",
         [] {
             Image img = udfImage();
             for (const std::uint64_t lba : lvdLbas(img)) {
                 udf::put32(std::span(block(img, lba), 2048), 264, 0xFFFFFEAC); // 440 + this wraps to 100
                 reseal(img, lba, 512);
             }
             return img;
         },
         FsUdf, false},
        {"UDF map length past the table",
         [] {
             Image img = udfImage(UdfVersion::V250);
             for (const std::uint64_t lba : lvdLbas(img)) {
                 block(img, lba)[441] = 250;
                 reseal(img, lba, 440 + udf::get32(std::span(block(img, lba), 2048), 264));
             }
             return img;
         },
         FsUdf, false},
        {"Rock Ridge continuation whose offset and length wrap",
         [] {
             Image img = rockRidgeImage();
             // A continuation block of entries that fill it to its last byte,
             // so a walk that does not stop there reads on past the block.
             const std::uint64_t ce = img.size() / 2048;
             img.resize(img.size() + 2048);
             for (std::size_t at = 16; at < 2048; at += 254) {
                 block(img, ce)[at] = 'Z';
                 block(img, ce)[at + 1] = 'Z';
                 block(img, ce)[at + 2] = 254;
                 block(img, ce)[at + 3] = 1;
             }
             std::uint8_t *px = systemUseEntry(firstRootRecord(img), "PX");
             px[0] = 'C';
             px[1] = 'E';
             iso::put32both(px + 4, std::uint32_t(ce));
             iso::put32both(px + 12, 0x10);       // offset
             iso::put32both(px + 20, 0xFFFFFFF8); // length: offset + length wraps to 8
             return img;
         },
         FsIso9660, true},
        {"Rock Ridge continuation past its block",
         [] {
             Image img = rockRidgeImage();
             std::uint8_t *px = systemUseEntry(firstRootRecord(img), "PX");
             px[0] = 'C';
             px[1] = 'E';
             iso::put32both(px + 4, 20);
             iso::put32both(px + 12, 2000);
             iso::put32both(px + 20, 100);
             return img;
         },
         FsIso9660, true},
    };
    for (const auto &c : cases) {
        SessionReader reader(std::make_shared<fakes::MemoryMedium>(c.make()), 0);
        reader.detect();
        auto tree = reader.readTree(c.fs);
        if (!c.readable) {
            EXPECT_FALSE(tree.ok()) << c.what;
        } else if (tree.ok()) {
            EXPECT_NE(tree->child("folder"), nullptr) << c.what;
        }
    }
}

TEST(HostileMedia, RecordedSizesDoNotDecideMemoryOrTime)
{
    // A 4 GiB root on a DVD-sized medium: refused at once rather than
    // allocated or walked; so is one the medium cannot hold.
    for (const std::uint32_t size : {0xFFFFF800u, 0x7FFFF800u}) {
        Image img = build(ImageOptions{});
        iso::put32both(img.data() + 16 * 2048 + 156 + 10, size);
        for (const std::uint64_t blocks : {std::uint64_t(img.size() / 2048), std::uint64_t(2297888)}) {
            SessionReader reader(std::make_shared<SparseMedium>(img, blocks), 0);
            const auto start = std::chrono::steady_clock::now();
            auto tree = reader.readTree(FsIso9660);
            EXPECT_FALSE(tree.ok()) << size << " on " << blocks;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        }
    }
    // A UDF file or folder larger than the whole medium.
    Image img = udfImage(UdfVersion::V201);
    SessionReader sound(std::make_shared<fakes::MemoryMedium>(img), 0);
    ASSERT_TRUE(sound.readTree(FsUdf).ok());
    for (std::uint64_t lba = 0; lba < img.size() / 2048; ++lba) {
        const std::uint16_t tag = udf::verifyTag(std::span(img).subspan(lba * 2048, 2048));
        if (tag != udf::tagFileEntry && tag != udf::tagExtendedFileEntry)
            continue;
        std::span<std::uint8_t> b(block(img, lba), 2048);
        udf::put64(b, 56, 1ull << 60);
        const std::size_t fixed = tag == udf::tagExtendedFileEntry ? 216 : 176;
        reseal(img, lba, fixed + udf::get32(b, fixed - 8) + udf::get32(b, fixed - 4));
    }
    SessionReader huge(std::make_shared<fakes::MemoryMedium>(img), 0);
    auto tree = huge.readTree(FsUdf);
    ASSERT_FALSE(tree.ok());
    EXPECT_NE(tree.error().text.find("larger than the medium"), std::string::npos) << tree.error().text;
}

TEST(HostileMedia, NothingThrownByAReaderLeavesTheSessionReader)
{
    // Stands for any allocation or length failure deep inside a reader.
    class Throwing : public fakes::MemoryMedium {
    public:
        using MemoryMedium::MemoryMedium;
        bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
        {
            if (armed && lba > 17)
                throw std::bad_alloc();
            return MemoryMedium::readBlock(lba, buf);
        }
        bool armed = false;
    };
    auto medium = std::make_shared<Throwing>(build(ImageOptions{}));
    SessionReader reader(medium, 0);
    EXPECT_NE(reader.detect() & FsIso9660, 0u);
    medium->armed = true;
    Result<FsNode> tree = makeError(0, "");
    EXPECT_NO_THROW(tree = reader.readPreferredTree());
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error().code, errc::ReadFailed);

    SessionReader fresh(medium, 0);
    EXPECT_NO_THROW(EXPECT_EQ(fresh.detect() & FsUdf, 0u));
}
