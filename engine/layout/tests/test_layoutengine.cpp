// The layout engine's contract: descriptor area, block cursor, shared file
// data and its arrangement, size checks, cancel.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/layout/filedatawriter.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/layout/layoutengine.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/ringbufferstream.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

using fakes::text;

// A writer with named descriptors and a block run of its own; it can be told
// to write a wrong number of blocks.
class FakeWriter : public LayoutWriter {
public:
    // at is the block the run must start on, handed to the cursor before allocating; 0 means the
    // next free block.
    FakeWriter(char tag, std::uint32_t descriptors, DescriptorArea area, int order, std::uint64_t blocks,
               std::uint64_t at = 0)
        : m_tag(tag), m_descriptors(descriptors), m_area(area), m_order(order), m_blocks(blocks), m_at(at)
    {
    }
    const char *name() const override { return "fake"; }
    std::uint32_t descriptorCount() const override { return m_descriptors; }
    DescriptorArea descriptorArea() const override { return m_area; }
    int descriptorOrder() const override { return m_order; }
    Result<void> computeBlocks(LayoutContext &ctx) override
    {
        if (m_at)
            if (auto r = ctx.cursor().advanceTo(m_at); !r)
                return r;
        m_first = ctx.cursor().allocate(m_blocks);
        return {};
    }
    Result<void> writeDescriptors(LayoutContext &, SectorWriter &out) override
    {
        // Each descriptor block carries the tag in byte 0 and its index as an ASCII digit in byte
        // 1, so a test can tell which descriptor landed where.
        std::uint8_t b[2048] = {};
        for (std::uint32_t i = 0; i < m_descriptors; ++i) {
            b[0] = std::uint8_t(m_tag);
            b[1] = std::uint8_t('0' + i);
            if (auto r = out.write(b, 1); !r)
                return r;
        }
        return {};
    }
    Result<void> writeData(LayoutContext &, SectorWriter &out) override
    {
        // Fills the gap from where the previous writer stopped up to the run this writer took in
        // pass 1.
        if (auto r = out.zeroTo(m_first); !r)
            return r;
        std::uint8_t b[2048] = {};
        b[0] = std::uint8_t(m_tag);
        // extra shifts the count written: -1 stops one block short of the run, +1 writes one block
        // past it.
        for (std::uint64_t i = 0; i < m_blocks + extra; ++i)
            if (auto r = out.write(b, 1); !r)
                return r;
        return {};
    }
    std::int64_t extra = 0;

private:
    char m_tag;
    std::uint32_t m_descriptors;
    DescriptorArea m_area;
    int m_order;
    std::uint64_t m_blocks;
    std::uint64_t m_at;
    std::uint64_t m_first = 0;
};

// Keeps every sector in memory from index 0, whatever LBA the writer starts at; it does not
// override reserve(), so file data takes the writer's copying path.
class Collect : public SectorSink {
public:
    bool writeSectors(const std::uint8_t *data, std::size_t count) override
    {
        // The check precedes the insert, so one call may carry the sink past the limit; only later
        // calls are refused, and the writer reports a refusal as Canceled.
        if (refuseAfter && sectors.size() / 2048 >= refuseAfter)
            return false;
        sectors.insert(sectors.end(), data, data + count * 2048);
        return true;
    }
    std::uint8_t at(std::uint64_t block, std::size_t byte = 0) const { return sectors[block * 2048 + byte]; }
    std::vector<std::uint8_t> sectors;
    std::size_t refuseAfter = 0;
};

} // namespace

TEST(LayoutEngine, DescriptorAreaTerminatorAndAnAnchorAtAFixedBlock)
{
    ProjectTree tree;
    ImageOptions o;
    WriterPlan plan;
    plan.metadata.push_back(std::make_unique<FakeWriter>('J', 1, LayoutWriter::DescriptorArea::IsoSet, 20, 2));
    plan.metadata.push_back(std::make_unique<FakeWriter>('P', 2, LayoutWriter::DescriptorArea::IsoSet, 0, 1));
    plan.volumeStructures.push_back(
        std::make_unique<FakeWriter>('U', 3, LayoutWriter::DescriptorArea::AfterTerminator, 0, 1, 256));
    LayoutEngine engine(tree, o, {}, std::move(plan));
    ASSERT_TRUE(engine.computeLayout().ok());
    // 16 system + 3 ISO set + terminator + 3 after it, then U at 256, J, P.
    EXPECT_EQ(engine.context().volumeDescriptorSetEnd(), 23u);
    EXPECT_EQ(engine.imageBlocks(), 256u + 1 + 2 + 1);

    Collect sink;
    ASSERT_TRUE(engine.write(sink).ok());
    ASSERT_EQ(sink.sectors.size(), engine.imageBlocks() * 2048);
    // Descriptors sort by descriptorOrder inside their area, not by plan order: P (0) takes 16 and
    // 17 and J (20) takes 18, though J was added first.
    const std::string order = {char(sink.at(16)), char(sink.at(17)), char(sink.at(18))};
    EXPECT_EQ(order, "PPJ");
    // Block 19 is the terminator the engine writes: type 255, then the standard identifier.
    EXPECT_EQ(sink.at(19), 255);
    EXPECT_EQ(std::memcmp(&sink.sectors[19 * 2048 + 1], "CD001", 5), 0);
    EXPECT_EQ(sink.at(20), 'U');
    // U's third descriptor, at 22, carries index digit '2'.
    EXPECT_EQ(sink.at(22, 1), '2');
    EXPECT_EQ(sink.at(23), 0); // gap before the anchor
    // Pass 1 places volume structures before metadata: U at 256, then J at 257 and 258, P at 259,
    // 260 blocks in all.
    EXPECT_EQ(sink.at(256), 'U');
    EXPECT_EQ(sink.at(257), 'J');
    EXPECT_EQ(sink.at(259), 'P');
}

TEST(LayoutEngine, WritersThatMissTheirBlocksFailTheImage)
{
    // One block short and one too many must both end in LayoutMismatch.
    for (std::int64_t extra : {-1, 1}) {
        ProjectTree tree;
        ImageOptions o;
        WriterPlan plan;
        auto w = std::make_unique<FakeWriter>('X', 0, LayoutWriter::DescriptorArea::IsoSet, 0, 4);
        w->extra = extra;
        plan.metadata.push_back(std::move(w));
        LayoutEngine engine(tree, o, {}, std::move(plan));
        ASSERT_TRUE(engine.computeLayout().ok());
        Collect sink;
        auto r = engine.write(sink);
        ASSERT_FALSE(r.ok()) << extra;
        EXPECT_EQ(r.error().code, errc::LayoutMismatch);
        // The writer's end check stops even the +1 writer from reaching the sink past the image.
        EXPECT_LE(sink.sectors.size(), engine.imageBlocks() * 2048); // never past the computed end
    }
    // A cursor cannot be moved back over blocks already given out.
    ProjectTree tree;
    WriterPlan plan;
    // A's 300 blocks start after the descriptor area, so the cursor is already past 256 when U
    // asks to advance there.
    plan.metadata.push_back(std::make_unique<FakeWriter>('A', 0, LayoutWriter::DescriptorArea::IsoSet, 0, 300));
    plan.metadata.push_back(std::make_unique<FakeWriter>('U', 0, LayoutWriter::DescriptorArea::IsoSet, 0, 1, 256));
    LayoutEngine engine(tree, ImageOptions{}, {}, std::move(plan));
    // The layout itself fails here, before anything is written.
    EXPECT_EQ(engine.computeLayout().error().code, errc::LayoutMismatch);
}

TEST(LayoutEngine, ASinkThatStopsTakingSectorsEndsTheWriteAsCanceled)
{
    ProjectTree tree;
    WriterPlan plan;
    plan.metadata.push_back(std::make_unique<FakeWriter>('X', 1, LayoutWriter::DescriptorArea::IsoSet, 0, 1000));
    LayoutEngine engine(tree, ImageOptions{}, {}, std::move(plan));
    ASSERT_TRUE(engine.computeLayout().ok());
    Collect sink;
    // The 1000 one-block writes go out in flushes of about 128 blocks (256 KiB), so the sink is
    // called several times and refuses once it holds 100 sectors; that surfaces as Canceled, not
    // as a layout error.
    sink.refuseAfter = 100;
    auto r = engine.write(sink);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, errc::Canceled);
    EXPECT_LT(sink.sectors.size(), engine.imageBlocks() * 2048);
}

TEST(FileDataWriter, ArrangementOrderSharedExtentsAndImportedFiles)
{
    ProjectTree tree;
    ASSERT_TRUE(tree.createDir("d", "\\").ok());
    auto low = tree.addFile("\\", "a-low", text(std::string(3000, 'l')));
    auto high = tree.addFile("\\d", "z-high", text(std::string(10, 'h')));
    auto mid = tree.addFile("\\", "m-mid", text("m"));
    auto empty = tree.addFile("\\", "empty", text(""));
    ASSERT_TRUE(low && high && mid && empty);
    (*high)->userParam = 100;
    (*mid)->userParam = 50;

    struct Case {
        const char *what;
        ArrangementOrder order;
        std::vector<const ProjectNode *> want;
    };
    // Tree order here is a-low, d's z-high, empty, m-mid; by size it is empty 0, m-mid 1, z-high
    // 10, a-low 3000 bytes.
    const Case cases[] = {
        {"default: higher priority first", {}, {*high, *mid, *low, *empty}},
        {"a predicate that never puts one before another keeps the tree order",
         [](const ProjectNode &, const ProjectNode &) { return false; },
         {*low, *high, *empty, *mid}},
        {"the caller's predicate", [](const ProjectNode &a, const ProjectNode &b) { return a.size < b.size; },
         {*empty, *mid, *high, *low}},
    };
    for (const auto &c : cases) {
        LayoutContext ctx(tree, ImageOptions{}, c.order);
        // Blocks 0 to 19 go first, so data starts at 20: in the default order high takes 20, mid
        // 21, low 22 and 23, empty none, leaving the cursor at 24.
        ctx.cursor().allocate(20);
        FileDataWriter w;
        ASSERT_TRUE(w.computeBlocks(ctx).ok());
        EXPECT_EQ(w.order(), c.want) << c.what;
        // Data lies in that order, each new file in one extent; empty files have none.
        std::uint64_t next = 20;
        for (const ProjectNode *f : w.order()) {
            const auto e = ctx.files().extentsOf(f);
            ASSERT_TRUE(e.has_value());
            if (f->size == 0) {
                EXPECT_TRUE(e->empty());
                continue;
            }
            ASSERT_EQ(e->size(), 1u);
            EXPECT_EQ(e->front().lba, next) << c.what;
            EXPECT_EQ(e->front().bytes, f->size);
            // Whole blocks per file: 3000 bytes round up to 2.
            next += (f->size + 2047) / 2048;
        }
        EXPECT_EQ(ctx.cursor().position(), next);
    }

    // A file from an earlier session keeps its extents and takes no blocks.
    class NoBlocks : public BlockSource {
    public:
        // Fails every read and reports no blocks; this part runs only computeBlocks().
        bool readBlock(std::uint64_t, std::uint8_t *) override { return false; }
        std::uint64_t blockCount() const override { return 0; }
    };
    FileSource imp;
    imp.size = 5000;
    imp.imported.source = std::make_shared<NoBlocks>();
    imp.imported.extents = {{40, 3000}, {90, 2000}};
    auto old = tree.addFile("\\d", "old", imp);
    ASSERT_TRUE(old.ok());
    LayoutContext ctx(tree, ImageOptions{}, {});
    ctx.cursor().allocate(20);
    FileDataWriter w;
    ASSERT_TRUE(w.computeBlocks(ctx).ok());
    const auto kept = ctx.files().extentsOf(*old);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::vector<Extent>(kept->begin(), kept->end()), imp.imported.extents);
    // 20 plus 2 for a-low and 1 each for z-high and m-mid; the imported 5000 bytes take none.
    EXPECT_EQ(ctx.cursor().position(), 20u + 2 + 1 + 1);
}

TEST(ImageBuilder, SessionStartMakesEveryAddressAbsolute)
{
    ProjectTree tree;
    ASSERT_TRUE(tree.addFile("\\", "hello.txt", text("hello from session two")).ok());
    ImageOptions o;
    o.sessionStartLba = 1000;
    ImageBuilder b(tree, o);
    ASSERT_TRUE(b.prepare().ok());
    auto stream = b.open(64 * 2048);
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> buf(2048 * 8);
    while (std::size_t n = stream->read(buf.data(), 8))
        image.insert(image.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * 2048));
    ASSERT_EQ(stream->status(), SectorStream::Status::Finished);
    // The stream delivers exactly the size prepare() announced.
    ASSERT_EQ(image.size(), b.sizeInBytes());

    // Seen from the medium: the session's blocks start at LBA 1000.
    auto medium = std::make_shared<fakes::MemoryMedium>(image, 1000);
    SessionReader reader(medium, 1000);
    // The volume end the reader finds is absolute: 1000 plus the image's own sector count.
    EXPECT_EQ(reader.isoVolumeEnd(), 1000 + b.sizeInSectors());
    auto t = reader.readTree(FsJoliet);
    ASSERT_TRUE(t.ok()) << t.error().text;
    ASSERT_EQ(t->children.size(), 1u);
    // File extents in the Joliet tree are absolute too, so the file's data lies at or after 1000.
    EXPECT_GE(t->children[0].extents.at(0).lba, 1000u);
    auto s = reader.openFile(t->children[0]);
    ASSERT_TRUE(s->open().ok());
    std::uint8_t got[64] = {};
    auto n = s->read(got, sizeof got);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(reinterpret_cast<char *>(got), *n), "hello from session two");
}

TEST(ImageBuilder, CancelIsReportedAsCanceled)
{
    ProjectTree tree;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(tree.addFile("\\", "f" + std::to_string(i), text(std::string(100000, 'x'))).ok());
    ImageBuilder b(tree, ImageOptions{});
    ASSERT_TRUE(b.prepare().ok());
    auto stream = b.open(16 * 2048);
    std::vector<std::uint8_t> buf(2048);
    // One sector is read first so the stream is under way when cancel() comes.
    ASSERT_EQ(stream->read(buf.data(), 1), 1u);
    stream->cancel();
    EXPECT_EQ(stream->read(buf.data(), 1), 0u);
    EXPECT_EQ(stream->status(), SectorStream::Status::Canceled);
    // A cancel is a status, not an error: errorCode() stays 0.
    EXPECT_EQ(stream->errorCode(), 0);
}

TEST(ImageBuilder, AFileThatShrankFailsTheStream)
{
    ProjectTree tree;
    FileSource lying = text("short");
    lying.size = 50000; // the project believes the file is larger
    ASSERT_TRUE(tree.addFile("\\", "liar", lying).ok());
    ImageBuilder b(tree, ImageOptions{});
    ASSERT_TRUE(b.prepare().ok());
    auto stream = b.open();
    std::vector<std::uint8_t> buf(2048 * 16);
    while (stream->read(buf.data(), 16)) {
    }
    EXPECT_EQ(stream->status(), SectorStream::Status::Failed);
    // Only five bytes arrive for the 50000 declared; the stream fails with ReadFailed instead of
    // padding the rest.
    EXPECT_EQ(stream->errorCode(), errc::ReadFailed);
}

TEST(ImageBuilder, NamesThatGrewAfterTheLayoutFailTheStream)
{
    // The trees make their names again while they write: names made longer
    // after the layout must fail the image, not overrun a directory.
    for (ImageKind kind : {ImageKind::Iso9660, ImageKind::Udf, ImageKind::IsoUdf}) {
        ProjectTree tree;
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(tree.addFile("\\", "f" + std::to_string(i), text("x")).ok());
        ImageOptions o;
        o.kind = kind;
        ImageBuilder b(tree, o);
        ASSERT_TRUE(b.prepare().ok());
        // Renamed after prepare(), the names are over 60 characters where the layout counted two
        // or three.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(tree.renameFile("\\f" + std::to_string(i), "\\" + std::string(60, 'n') + std::to_string(i)).ok());
        auto stream = b.open();
        std::vector<std::uint8_t> buf(2048 * 16);
        while (stream->read(buf.data(), 16)) {
        }
        EXPECT_EQ(stream->status(), SectorStream::Status::Failed) << int(kind);
        EXPECT_EQ(stream->errorCode(), errc::LayoutMismatch) << int(kind);
    }
}

TEST(FileDataWriter, WritesThroughSinksWithAndWithoutInPlaceRoom)
{
    ProjectTree tree;
    // a is 5000 bytes, three blocks with 904 in the last; b needs 701 blocks, more than the 512
    // writeStream() fills per run.
    const std::string a(5000, 'a'), b(2048 * 700 + 1, 'b'); // b spans more than one in-place run
    ASSERT_TRUE(tree.addFile("\\", "a", text(a)).ok());
    ASSERT_TRUE(tree.addFile("\\", "b", text(b)).ok());
    WriterPlan plan;
    plan.fileData.push_back(std::make_unique<FileDataWriter>());
    LayoutEngine engine(tree, ImageOptions{}, {}, std::move(plan));
    ASSERT_TRUE(engine.computeLayout().ok());

    Collect copying; // no reserve(): the writer falls back to its own buffer
    ASSERT_TRUE(engine.write(copying).ok());
    ASSERT_EQ(copying.sectors.size(), engine.imageBlocks() * 2048);
    const auto &files = engine.context().files();
    const std::uint64_t la = files.firstLba(tree.find("\\a")), lb = files.firstLba(tree.find("\\b"));
    EXPECT_EQ(std::string(copying.sectors.begin() + std::ptrdiff_t(la * 2048),
                          copying.sectors.begin() + std::ptrdiff_t(la * 2048 + a.size())),
              a);
    // Byte 5000 from a's first block is byte 904 of its third, the first after a's data.
    EXPECT_EQ(copying.at(la, a.size()), 0); // the tail of the last block is zero
    EXPECT_EQ(std::string(copying.sectors.begin() + std::ptrdiff_t(lb * 2048),
                          copying.sectors.begin() + std::ptrdiff_t(lb * 2048 + b.size())),
              b);
    // Byte 1 of b's 701st block follows b's single byte there.
    EXPECT_EQ(copying.at(lb + 700, 1), 0);

    // The ring buffer offers room in place; the image is the same.
    WriterPlan again;
    again.fileData.push_back(std::make_unique<FileDataWriter>());
    // The producer lambda holds a copy of the shared_ptr, so the engine lives as long as the ring
    // may call write().
    auto second = std::make_shared<LayoutEngine>(tree, ImageOptions{}, ArrangementOrder{}, std::move(again));
    ASSERT_TRUE(second->computeLayout().ok());
    RingBufferStream ring(second->imageBlocks(), 32, [second](SectorSink &sink) { return second->write(sink); });
    ring.start();
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> buf(2048 * 64);
    while (std::size_t n = ring.read(buf.data(), 64))
        image.insert(image.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * 2048));
    ASSERT_EQ(ring.status(), SectorStream::Status::Finished);
    // Filling in place changes how bytes reach the sink, not which bytes.
    EXPECT_TRUE(image == copying.sectors);
}

TEST(SectorWriter, BlocksFilledInPlaceKeepTheirOrderAndLimits)
{
    Collect sink;
    // 300 blocks of 2048 bytes exceed the 128 a 256 KiB batch holds, so flushes fall between
    // handed-out blocks.
    const std::uint64_t total = 300; // more than one batch of blocks
    // Blocks 10 to 309; the sink's index 0 is LBA 10.
    SectorWriter out(sink, 10, 10 + total);
    std::uint8_t b[2048] = {};
    for (std::uint64_t i = 0; i < total - 1; ++i) {
        // Every third block is copied with write() and the rest filled in place, so both kinds
        // interleave in one batch.
        if (i % 3 == 0) {
            b[0] = std::uint8_t(i);
            // Byte 2047 marks the block's end, catching a block that lands shifted or short.
            b[2047] = std::uint8_t(i ^ 0xFF);
            ASSERT_TRUE(out.write(b, 1).ok());
        } else {
            auto p = out.appendBlocks(1);
            ASSERT_TRUE(p.ok());
            EXPECT_EQ((*p)[100], 0); // handed out zeroed
            (*p)[0] = std::uint8_t(i);
            (*p)[2047] = std::uint8_t(i ^ 0xFF);
        }
        // Each call, copy or in place, advances exactly one block.
        EXPECT_EQ(out.position(), 10 + i + 1);
    }
    // Only block 309 is left, so two do not fit; the refused call leaves the position unchanged.
    EXPECT_FALSE(out.appendBlocks(2).ok()); // past the computed end
    ASSERT_TRUE(out.writeBytes(b, 10).ok());
    // The 10 bytes left block 309 unfinished, so no whole block can be handed out.
    EXPECT_FALSE(out.appendBlocks(1).ok()); // inside a partial block
    // The pad completes block 309, reaching the end exactly.
    ASSERT_TRUE(out.padToBlock().ok());
    ASSERT_TRUE(out.flush().ok());
    ASSERT_EQ(sink.sectors.size(), total * 2048);
    // Index 299 (LBA 309) holds the writeBytes() bytes, so the check stops before it.
    for (std::uint64_t i = 0; i < total - 1; ++i) {
        ASSERT_EQ(sink.at(i), std::uint8_t(i)) << "block " << i;
        ASSERT_EQ(sink.at(i, 2047), std::uint8_t(i ^ 0xFF)) << "block " << i;
    }
}
