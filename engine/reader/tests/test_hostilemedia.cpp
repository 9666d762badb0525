// Crafted media: one field of a valid image changed the way an attacker
// would change it. The reader must give an error or a tree, never read past
// what it fetched, allocate by a recorded size, or let an exception out.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <span>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udftag.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionreader.h"
#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/stream/tests/memorystreams.h"
#include "fuzz/hostileshapes.h"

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
        ++reads;
        if (lba < m_img.size() / 2048)
            std::memcpy(buf, m_img.data() + lba * 2048, 2048);
        else
            std::memset(buf, 0, 2048);
        return true;
    }
    std::uint64_t blockCount() const override { return m_blocks; }

    std::atomic<std::uint64_t> reads{0};

private:
    Image m_img;
    std::uint64_t m_blocks;
};

// Runs fn in a child process whose address space may grow by at most
// `megabytes` beyond what it holds now, so that a reader building an
// enormous tree fails there instead of taking the machine's memory. The
// child's exit status: 0 when fn returned true. Sanitizers reserve huge
// address ranges of their own: there fn runs without the limit.
int runLimited(std::size_t megabytes, const std::function<bool()> &fn)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool limited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    constexpr bool limited = false;
#else
    constexpr bool limited = true;
#endif
#else
    constexpr bool limited = true;
#endif
    if (!limited)
        return fn() ? 0 : 1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlim_t now = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
        const rlimit limit{now + (rlim_t(megabytes) << 20), now + (rlim_t(megabytes) << 20)};
        setrlimit(RLIMIT_AS, &limit);
        _exit(fn() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// FIDs of a UDF image by name: where each starts and its length (the
// first; a metadata partition's mirror holds a second).
struct Fid {
    std::size_t at = 0;
    std::size_t length = 0;
};
std::map<std::string, Fid> udfFids(Image &img)
{
    std::map<std::string, Fid> found;
    for (std::size_t at = 0; at + 38 <= img.size(); at += 4) {
        const std::span<const std::uint8_t> d(img.data() + at, std::min<std::size_t>(2048, img.size() - at));
        if (udf::get16(d, 0) != udf::tagFileIdentifier || udf::verifyTag(d) != udf::tagFileIdentifier)
            continue;
        const std::size_t iu = udf::get16(d, 36), nameLength = d[19];
        const std::string name = udf::utf16ToUtf8(udf::decodeCompressed(d.data() + 38 + iu, nameLength));
        found.emplace(name, Fid{at, 38 + iu + nameLength});
    }
    return found;
}

// Gives the FID `from` the entry (ICB) of `to`, as a folder when asked.
void pointFidAt(Image &img, const Fid &from, const Fid &to, bool asFolder)
{
    std::memcpy(img.data() + from.at + 20, img.data() + to.at + 20, 16);
    if (asFolder)
        img[from.at + 18] |= udf::fcDirectory;
    std::span<std::uint8_t> d(img.data() + from.at, from.length);
    udf::finishTag(d, udf::get16(d, 0), udf::get16(d, 2), udf::get32(d, 12));
}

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
            const auto medium = std::make_shared<SparseMedium>(img, blocks);
            SessionReader reader(medium, 0);
            auto tree = reader.readTree(FsIso9660);
            EXPECT_FALSE(tree.ok()) << size << " on " << blocks;
            // Refused from what the image holds, not found out by reading.
            EXPECT_LT(medium->reads, img.size() / 2048 * 4) << size << " on " << blocks;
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

TEST(HostileMedia, AFolderReachedTwiceIsRefusedAtOnce)
{
    // A few blocks whose folders each list the next level's one folder as
    // often as a block holds records, eight levels deep, on a medium that
    // claims a DVD's size: refused at the second record that reaches a
    // folder already read, naming its block, at once and within 100 MB.
    struct Shape {
        const char *what;
        std::function<Image()> make;
        FileSystemFlag fs;
    };
    const Shape shapes[] = {
        {"ISO 9660", [] { return fuzz::fanOutImage(fuzz::FanOutTree::Iso9660); }, FsIso9660},
        {"Joliet", [] { return fuzz::fanOutImage(fuzz::FanOutTree::Joliet); }, FsJoliet},
        {"Rock Ridge child links", [] { return fuzz::fanOutImage(fuzz::FanOutTree::RockRidge); }, FsIso9660},
        {"UDF entries",
         [] {
             Image img = udfImage(UdfVersion::V250);
             EXPECT_TRUE(fuzz::shareUdfFolder(img));
             return img;
         },
         FsUdf},
    };
    for (const Shape &shape : shapes) {
        const Image image = shape.make();
        const int status = runLimited(100, [&] {
            SessionReader reader(std::make_shared<SparseMedium>(image, fuzz::kFanOutClaimedBlocks), 0);
            const auto start = std::chrono::steady_clock::now();
            auto tree = reader.readTree(shape.fs);
            const auto took = std::chrono::steady_clock::now() - start;
            // A walk of every path through the levels would not end in
            // hours; the bound allows for a loaded machine.
            bool ok = !tree.ok() && took < std::chrono::seconds(20);
            if (!tree.ok()) {
                // The second record of the root reaches level 1's folder again.
                const std::string &text = tree.error().text;
                ok = ok && text.find("loops or shares a folder at block") != std::string::npos;
                std::fprintf(stderr, "%s: %s\n", shape.what, text.c_str());
            }
            return ok;
        });
        EXPECT_EQ(status, 0) << shape.what;
    }

    // The sound ISO 9660 tree beside a hostile Joliet one still reads.
    SessionReader reader(std::make_shared<SparseMedium>(fuzz::fanOutImage(fuzz::FanOutTree::Joliet),
                                                        fuzz::kFanOutClaimedBlocks), 0);
    auto iso = reader.readTree(FsIso9660);
    ASSERT_TRUE(iso.ok()) << iso.error().text;
    EXPECT_NE(iso->child("LEAF.TXT"), nullptr);
}

TEST(HostileMedia, UdfFoldersAreReadOnceAndFilesMayShareAnEntry)
{
    struct Case {
        const char *what;
        const char *from, *to;
        bool asFolder;
        bool readable;
    };
    const Case cases[] = {
        // Two names of one file (a hard link): a sound tree.
        {"hard link", "a long file name.txt", "inner.txt", false, true},
        // A second name for the folder: the folder would be listed twice.
        {"shared folder", "a long file name.txt", "folder", true, false},
    };
    for (const Case &c : cases) {
        Image img = udfImage(UdfVersion::V201);
        auto fids = udfFids(img);
        ASSERT_TRUE(fids.count(c.from) && fids.count(c.to)) << c.what;
        pointFidAt(img, fids[c.from], fids[c.to], c.asFolder);
        SessionReader reader(std::make_shared<fakes::MemoryMedium>(img), 0);
        auto tree = reader.readTree(FsUdf);
        if (c.readable) {
            if (!tree.ok()) {
                ADD_FAILURE() << c.what << ": " << tree.error().text;
                continue;
            }
            const FsNode *linked = tree->child(c.from);
            const FsNode *inner = tree->child("folder") ? tree->child("folder")->child(c.to) : nullptr;
            ASSERT_TRUE(linked && inner) << c.what;
            EXPECT_EQ(linked->extents, inner->extents) << c.what;
            EXPECT_EQ(linked->size, 6u) << c.what;
        } else {
            ASSERT_FALSE(tree.ok()) << c.what;
            EXPECT_NE(tree.error().text.find("loops or shares a folder at block"), std::string::npos)
                << c.what << ": " << tree.error().text;
        }
    }

    // Two folder entries whose records are one folder's: a file's entry
    // turned into a copy of the folder's, so the folder is listed twice
    // through two entries that differ only in their place.
    {
        Image img = udfImage(UdfVersion::V201);
        auto fids = udfFids(img);
        ASSERT_TRUE(fids.count("folder") && fids.count("a long file name.txt"));
        const auto entryOf = [&](const Fid &fid) -> std::uint64_t {
            const std::uint32_t icb = udf::get32(std::span(img).subspan(fid.at, 38), 24);
            for (std::uint64_t lba = 0; lba < img.size() / 2048; ++lba) {
                const auto d = std::span(img).subspan(lba * 2048, 2048);
                const std::uint16_t tag = udf::verifyTag(d);
                if ((tag == udf::tagFileEntry || tag == udf::tagExtendedFileEntry) && udf::tagLocation(d) == icb)
                    return lba;
            }
            ADD_FAILURE() << "no entry at " << icb;
            return 0;
        };
        const std::uint64_t folderEntry = entryOf(fids["folder"]), fileEntry = entryOf(fids["a long file name.txt"]);
        const std::uint32_t place = udf::tagLocation(std::span(img).subspan(fileEntry * 2048, 2048));
        std::memcpy(block(img, fileEntry), block(img, folderEntry), 2048);
        std::span<std::uint8_t> fe(block(img, fileEntry), 2048);
        udf::put32(fe, 12, place);
        const std::size_t fixed = udf::get16(fe, 0) == udf::tagExtendedFileEntry ? 216 : 176;
        reseal(img, fileEntry, fixed + udf::get32(fe, fixed - 8) + udf::get32(fe, fixed - 4));
        const Fid file = fids["a long file name.txt"];
        img[file.at + 18] |= udf::fcDirectory;
        std::span<std::uint8_t> fid(img.data() + file.at, file.length);
        udf::finishTag(fid, udf::get16(fid, 0), udf::get16(fid, 2), udf::get32(fid, 12));

        SessionReader reader(std::make_shared<fakes::MemoryMedium>(img), 0);
        auto tree = reader.readTree(FsUdf);
        ASSERT_FALSE(tree.ok());
        EXPECT_NE(tree.error().text.find("loops or shares a folder at block"), std::string::npos)
            << tree.error().text;
    }

    // A folder whose entry is the root's: a loop, refused at its block.
    Image img = udfImage(UdfVersion::V250);
    auto fids = udfFids(img);
    ASSERT_TRUE(fids.count("folder") && fids.count("inner.txt"));
    // The parent entry of "folder"'s own records names the root's entry.
    Fid parent;
    for (std::size_t at = fids["inner.txt"].at & ~std::size_t(2047); at + 2048 <= img.size(); at += 4) {
        const std::span<const std::uint8_t> d(img.data() + at, 2048);
        if (udf::verifyTag(d) == udf::tagFileIdentifier && (d[18] & udf::fcParent)) {
            parent = Fid{at, 38u + udf::get16(d, 36) + d[19]};
            break;
        }
    }
    ASSERT_NE(parent.length, 0u);
    pointFidAt(img, fids["inner.txt"], parent, true);
    SessionReader reader(std::make_shared<fakes::MemoryMedium>(img), 0);
    auto tree = reader.readTree(FsUdf);
    ASSERT_FALSE(tree.ok());
    EXPECT_NE(tree.error().text.find("loops or shares a folder at block"), std::string::npos) << tree.error().text;
}
