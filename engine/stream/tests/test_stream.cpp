/*
 * Exercises the engine's stream layers against sources built in memory or in temporary files: a
 * RingBufferStream fed by a producer callback, a ReadAheadStream wrapped around another
 * SectorStream, and the file and extent content streams and block sources. The sources make every
 * sector's bytes a function of its index (pattern(), CountingStream, MemoryBlocks), so a consumer
 * checks order and completeness by looking at the first and last byte of each 2048-byte sector.
 * Ring tests call start() before taking sectors, and runs from acquire() or acquireAligned() are
 * given back with release(); several tests sleep while holding a run to show the producer does not
 * overwrite it. Temporary files come from mkstemp() and each test removes its own.
 */
#include "engine/stream/extentcontentstream.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/filecontentstream.h"
#include "engine/stream/filesectorstream.h"
#include "engine/stream/readaheadstream.h"
#include "engine/stream/ringbufferstream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvanth::engine;

namespace {

// Sector k holds the byte (k & 0xFF) everywhere.
RingBufferStream::Producer pattern(std::uint64_t sectors, std::uint64_t stopAt = ~0ull)
{
    // The lambda captures both counts by value, so the Producer outlives this call. With the
    // default stopAt of ~0 the failure branch is never reached; otherwise sectors 0..stopAt-1 are
    // delivered before ReadFailed. A false from writeSectors means the consumer ended the stream,
    // reported as Canceled. Example: sector 300 is filled with 300 & 0xFF = 44.
    return [sectors, stopAt](SectorSink &sink) -> Result<void> {
        std::uint8_t s[2048];
        for (std::uint64_t k = 0; k < sectors; ++k) {
            if (k == stopAt)
                return makeError(errc::ReadFailed, "source vanished");
            std::memset(s, int(k & 0xFF), sizeof s);
            if (!sink.writeSectors(s, 1))
                return makeError(errc::Canceled, "canceled");
        }
        return {};
    };
}

// Block i*7 + i/2048 mixes the block index into each byte, so a block read from the wrong place
// differs: data[0] is 0 but data[2048] is (14336 + 1) & 0xFF = 1. Blocks start at LBA 0 and any
// LBA at or past blockCount() is refused.
class MemoryBlocks : public BlockSource {
public:
    explicit MemoryBlocks(std::uint64_t blocks) : data(blocks * kBlockSize)
    {
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t(i * 7 + i / 2048);
    }
    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
    {
        if (lba >= blockCount())
            return false;
        std::memcpy(buf, data.data() + lba * kBlockSize, kBlockSize);
        return true;
    }
    std::uint64_t blockCount() const override { return data.size() / kBlockSize; }
    std::vector<std::uint8_t> data;
};

// mkstemp() replaces the XXXXXX with a unique name and creates the file; failures are EXPECTs, so
// the test goes on and fails later on the path. The caller removes the file.
std::string tempFile(const std::string &contents)
{
    char name[] = "/tmp/corvanth-stream-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, contents.data(), contents.size()), ssize_t(contents.size()));
    close(fd);
    return name;
}

} // namespace

TEST(RingBufferStream, DeliversEverySectorInOrderThroughASmallBuffer)
{
    // A 1000-sector stream through a 16-sector ring taken 7 at a time: 142 full reads, then 6 (994
    // + 6 = 1000), then 0, which ends the loop.
    RingBufferStream s(1000, 16, pattern(1000));
    s.start();
    std::vector<std::uint8_t> buf(7 * 2048);
    std::uint64_t seen = 0;
    while (std::size_t n = s.read(buf.data(), 7)) {
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(buf[i * 2048], std::uint8_t((seen + i) & 0xFF));
            ASSERT_EQ(buf[i * 2048 + 2047], std::uint8_t((seen + i) & 0xFF));
        }
        seen += n;
    }
    EXPECT_EQ(seen, 1000u);
    EXPECT_EQ(s.status(), SectorStream::Status::Finished);
    EXPECT_EQ(s.errorCode(), 0);
}

TEST(RingBufferStream, AReaderAskingForMuchStillGetsWhatATricklingProducerHasMade)
{
    // One sector, then a long pause: the reader wants 64 but must not sit on
    // the one that is there until the producer goes on.
    std::atomic_bool release{false};
    // A ring of 256 for a stream of only 2 sectors; the producer waits up to 500 × 10 ms = 5 s for
    // release, so the first read returning 1 with release still false proves read() handed over
    // the one ready sector instead of waiting to fill 64.
    RingBufferStream s(2, 256, [&release](SectorSink &sink) -> Result<void> {
        std::uint8_t b[2048] = {};
        b[0] = 1;
        if (!sink.writeSectors(b, 1))
            return makeError(errc::Canceled, "canceled");
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b[0] = 2;
        if (!sink.writeSectors(b, 1))
            return makeError(errc::Canceled, "canceled");
        return {};
    });
    s.start();
    std::vector<std::uint8_t> buf(64 * 2048);
    ASSERT_EQ(s.read(buf.data(), 64), 1u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_FALSE(release.load()); // delivered while the producer was still pausing
    release = true;
    ASSERT_EQ(s.read(buf.data(), 64), 1u);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(s.read(buf.data(), 64), 0u);
    EXPECT_EQ(s.status(), SectorStream::Status::Finished);
}

TEST(RingBufferStream, CancelIsNotAFailureAndStopsTheProducer)
{
    // A million sectors through a 16-sector ring keeps the producer blocked on a full ring, so the
    // cancel from another thread reaches it mid-stream; errorCode 0 separates a cancel from a
    // failure.
    RingBufferStream s(1000000, 16, pattern(1000000));
    s.start();
    std::vector<std::uint8_t> buf(2048);
    ASSERT_EQ(s.read(buf.data(), 1), 1u);
    std::thread other([&s] { s.cancel(); });
    other.join();
    EXPECT_EQ(s.read(buf.data(), 1), 0u);
    EXPECT_EQ(s.status(), SectorStream::Status::Canceled);
    EXPECT_EQ(s.errorCode(), 0);
    // The destructor joins the producer, which must have seen the cancel.
}

TEST(RingBufferStream, ProducerFailuresAndWrongSizesFail)
{
    struct Case {
        const char *what;
        std::uint64_t size;
        RingBufferStream::Producer producer;
        int code;
    };
    // Each case ends as Failed with its own code: an error at sector 50 keeps the producer's
    // ReadFailed, a sector count other than the declared 100 in either direction gives
    // LayoutMismatch, and an exception escaping the producer gives WriteFailed.
    const Case cases[] = {
        {"producer error", 100, pattern(100, 50), errc::ReadFailed},
        {"too few sectors", 100, pattern(60), errc::LayoutMismatch},
        {"too many sectors", 100, pattern(140), errc::LayoutMismatch},
        {"producer throws", 100, [](SectorSink &) -> Result<void> { throw std::runtime_error("boom"); },
         errc::WriteFailed},
    };
    // Every case is run once through read() copying out and once through acquire() handing out
    // runs in place, so both paths report the same failure.
    for (const bool inPlace : {false, true}) {
        for (const auto &c : cases) {
            RingBufferStream s(c.size, 32, c.producer);
            s.start();
            std::vector<std::uint8_t> buf(2048 * 8);
            std::uint64_t total = 0;
            const std::uint8_t *run = nullptr;
            // release() is called after read() too; with nothing held it does nothing, as checked
            // in the acquire test below.
            while (std::size_t n = inPlace ? s.acquire(run, 8) : s.read(buf.data(), 8)) {
                total += n;
                s.release();
            }
            EXPECT_EQ(s.status(), SectorStream::Status::Failed) << c.what << (inPlace ? " in place" : "");
            EXPECT_EQ(s.errorCode(), c.code) << c.what;
            EXPECT_FALSE(s.errorText().empty()) << c.what;
            // Even the producer that makes 140 sectors must not deliver more than the declared
            // 100.
            EXPECT_LE(total, c.size) << c.what;
            if (c.code == errc::ReadFailed) {
                EXPECT_LE(total, 50u) << c.what; // nothing after the failing sector
            }
        }
    }
}

namespace {

// Waits until the producer has filled percent of the ring.
void waitUntilFilled(const RingBufferStream &s, int percent = 100)
{
    // Polls every 2 ms for at most about 1 s; an ASSERT failing here returns only from this
    // helper, and the test then fails on the sectors it reads.
    for (int i = 0; i < 500 && s.fillPercent() < percent; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(s.fillPercent(), percent);
}

// Checks that the n sectors at run are sectors first.. of pattern().
void expectPattern(const std::uint8_t *run, std::size_t n, std::uint64_t first)
{
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(run[i * 2048], std::uint8_t(first + i)) << "sector " << first + i;
        ASSERT_EQ(run[i * 2048 + 2047], std::uint8_t(first + i)) << "sector " << first + i;
    }
}

} // namespace

TEST(RingBufferStream, AcquireHandsOutRunsInPlaceThatEndWhereTheRingWraps)
{
    // 40 sectors through a ring of 16, taken 10 at a time once the ring is full.
    RingBufferStream s(40, 16, pattern(40));
    s.start();
    const std::uint8_t *run = nullptr;
    const std::size_t expected[] = {10, 6, 10, 6, 8}; // runs 2 and 4 stop at the ring's end
    std::uint64_t seen = 0;
    for (std::size_t want : expected) {
        // The ring can hold at most 16 of the sectors still to come, so the wanted fill is
        // min(remaining, 16) / 16; at seen = 32 only 8 are left, giving 8 × 100 / 16 = 50.
        waitUntilFilled(s, int(std::min<std::uint64_t>(40 - seen, 16) * 100 / 16));
        // Runs cover slots 0–9, then 10–15 (only 6, as the run ends at the ring's end), then 0–9
        // and 10–15 again after wrapping, then the last 8 of 40.
        const std::size_t n = s.acquire(run, 10);
        ASSERT_EQ(n, want) << "after " << seen;
        ASSERT_NE(run, nullptr);
        // A held run is not refilled, even though the producer has more.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Checked only after the sleep, so a producer writing into the held run would show up as
        // wrong bytes.
        expectPattern(run, n, seen);
        seen += n;
        s.release();
    }
    s.release(); // nothing held: harmless
    EXPECT_EQ(s.acquire(run, 10), 0u);
    // At the end acquire() also clears the pointer, so a caller cannot keep using a stale run.
    EXPECT_EQ(run, nullptr);
    EXPECT_EQ(s.status(), SectorStream::Status::Finished);
}

TEST(RingBufferStream, AcquireAndReadTakeTurnsWithoutLosingSectors)
{
    // A run that is not released is given back by the next call of either kind.
    RingBufferStream s(1000, 16, pattern(1000));
    s.start();
    std::vector<std::uint8_t> buf(5 * 2048);
    const std::uint8_t *run = nullptr;
    std::uint64_t seen = 0;
    for (int turn = 0;; ++turn) {
        std::size_t n = 0;
        if (turn % 2 == 0) {
            // The run acquired here is never released; the next read() must take it back first, or
            // sectors would be skipped or repeated and expectPattern would fail on seen.
            n = s.acquire(run, 7);
            expectPattern(run, n, seen);
        } else {
            n = s.read(buf.data(), 5);
            expectPattern(buf.data(), n, seen);
        }
        if (n == 0)
            break;
        seen += n;
    }
    EXPECT_EQ(seen, 1000u);
    EXPECT_EQ(s.status(), SectorStream::Status::Finished);
}

TEST(RingBufferStream, AlignedRunsStayOnTheGridThoughTheProducerWritesOddAmounts)
{
    // A producer committing 1, 2, 3... sectors at a time, an odd total, and
    // a ring that wraps many times: every run but the last starts and ends
    // on a page, in memory and in the stream.
    constexpr std::uint64_t kTotal = 1001;
    // Commits cycle through 1, 2, …, 11 sectors (step % 11 + 1), 66 per cycle: 15 cycles give 990,
    // steps 1–4 give 1000, and step 5 is cut to the 1 sector left, so commits rarely fall on even
    // boundaries.
    RingBufferStream s(kTotal, 48, [](SectorSink &sink) -> Result<void> {
        std::vector<std::uint8_t> chunk(11 * 2048);
        std::uint64_t k = 0;
        for (std::size_t step = 1; k < kTotal; step = step % 11 + 1) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(step, kTotal - k));
            for (std::size_t i = 0; i < n; ++i)
                std::memset(chunk.data() + i * 2048, int((k + i) & 0xFF), 2048);
            if (!sink.writeSectors(chunk.data(), n))
                return makeError(errc::Canceled, "canceled");
            k += n;
        }
        return {};
    });
    s.start();
    const std::uint8_t *run = nullptr;
    std::uint64_t seen = 0;
    // acquireAligned(run, 20, 2) must return runs whose memory starts on a 4096-byte page and
    // whose stream position is even; only the last run may be odd, since 1001 is odd.
    while (const std::size_t n = s.acquireAligned(run, 20, 2)) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(run) % 4096, 0u) << "at " << seen;
        ASSERT_EQ(seen % 2, 0u);
        if (seen + n < kTotal) {
            ASSERT_EQ(n % 2, 0u) << "at " << seen;
        }
        ASSERT_LE(n, 20u);
        expectPattern(run, n, seen);
        seen += n;
        s.release();
    }
    EXPECT_EQ(seen, kTotal);
    EXPECT_EQ(s.status(), SectorStream::Status::Finished);
}

TEST(RingBufferStream, ACancelLeavesAHeldRunIntactAndEndsTheStream)
{
    // The huge stream and waitUntilFilled() make sure the ring is full and the producer is still
    // running when the cancel arrives, so the held run could be touched by it if the ring did not
    // protect it.
    RingBufferStream s(1000000, 16, pattern(1000000));
    s.start();
    waitUntilFilled(s);
    const std::uint8_t *run = nullptr;
    const std::size_t n = s.acquire(run, 8);
    ASSERT_EQ(n, 8u);
    std::thread other([&s] { s.cancel(); });
    other.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After the cancel and a pause, the eight held sectors still read as sectors 0–7.
    expectPattern(run, n, 0);
    s.release();
    EXPECT_EQ(s.acquire(run, 8), 0u);
    EXPECT_EQ(run, nullptr);
    EXPECT_EQ(s.status(), SectorStream::Status::Canceled);
    EXPECT_EQ(s.errorCode(), 0);
}

namespace {

// Sector k holds the byte (k & 0xFF); reads give at most `most` sectors and
// fail at `failAt`. Counts its reads.
class CountingStream : public SectorStream {
public:
    // read() counts every call, even after the stream ended, so a test can see whether the reader
    // touched it at all. The per-read amount is the least of the request, m_most, what is left and
    // the distance to m_failAt, so reads stop exactly at the failing sector and the next call
    // reports the failure. Example: size 5001, most 256, at sector 4864 a read gives min(256, 256,
    // 137) = 137 and finishes.
    CountingStream(std::uint64_t size, std::size_t most, std::uint64_t failAt = ~0ull)
        : m_size(size), m_most(most), m_failAt(failAt)
    {
    }
    std::uint64_t size() const override { return m_size; }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        ++reads;
        if (m_status != Status::Running)
            return 0;
        if (m_next == m_failAt) {
            m_status = Status::Failed;
            return 0;
        }
        const std::size_t n = std::size_t(std::min<std::uint64_t>({maxSectors, m_most, m_size - m_next, m_failAt - m_next}));
        for (std::size_t i = 0; i < n; ++i)
            std::memset(buf + i * kSectorSize, int((m_next + i) & 0xFF), kSectorSize);
        m_next += n;
        if (m_next == m_size)
            m_status = Status::Finished;
        return n;
    }
    void cancel() override
    {
        Status running = Status::Running;
        // Only a Running stream becomes Canceled; a Finished or Failed status is kept, as a real
        // inner stream would keep its result.
        m_status.compare_exchange_strong(running, Status::Canceled);
    }
    Status status() const override { return m_status; }
    std::string errorText() const override { return m_status == Status::Failed ? "source vanished" : ""; }
    int errorCode() const override { return m_status == Status::Failed ? errc::ReadFailed : 0; }
    // Atomic because the test loads it while a ReadAheadStream may be calling read().
    std::atomic<int> reads{0};

private:
    std::uint64_t m_size, m_next = 0;
    std::size_t m_most;
    std::uint64_t m_failAt;
    std::atomic<Status> m_status{Status::Running};
};

// Takes every sector through acquireAligned() and read() by turns, checking
// each; returns how many came.
std::uint64_t drain(ReadAheadStream &s, bool *aligned = nullptr)
{
    std::uint64_t k = 0;
    std::vector<std::uint8_t> buf(100 * 2048);
    // Two turns of acquireAligned(…, 256, 2) then one read of 100, so both paths of
    // ReadAheadStream hand over sectors in the same stream. EXPECTs keep going after a bad sector,
    // and k counts sectors seen, which is the return value.
    for (int turn = 0;; ++turn) {
        const std::uint8_t *data = nullptr;
        std::size_t n;
        if (turn % 3 == 2) {
            n = s.read(buf.data(), 100);
            data = buf.data();
        } else {
            n = s.acquireAligned(data, 256, 2);
            if (aligned && n > 0 && reinterpret_cast<std::uintptr_t>(data) % 4096 != 0)
                *aligned = false;
        }
        if (n == 0)
            return k;
        for (std::size_t i = 0; i < n; ++i, ++k) {
            EXPECT_EQ(data[i * 2048], std::uint8_t(k & 0xFF)) << k;
            EXPECT_EQ(data[i * 2048 + 2047], std::uint8_t(k & 0xFF)) << k;
        }
        s.release();
    }
}

} // namespace

// Sectors read ahead arrive whole and in order, in page-aligned runs while the
// inner stream gives whole runs; nothing is read before the consumer asks.
TEST(ReadAheadStream, DeliversEverySectorInOrderAndReadsNothingBeforeAsked)
{
    // 5001 is odd, so the last run cannot be whole pairs, yet the page check still holds for every
    // run returned.
    CountingStream inner(5001, 256);
    {
        ReadAheadStream ahead(inner, 256);
        // Gives a read-ahead helper time to start reading; zero counted reads after the pause
        // shows nothing is read before the first request.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(inner.reads.load(), 0);
        bool aligned = true;
        EXPECT_EQ(drain(ahead, &aligned), 5001u);
        EXPECT_TRUE(aligned);
        EXPECT_EQ(ahead.status(), SectorStream::Status::Finished);
    }
    // An inner stream that gives little at a time still arrives whole.
    CountingStream trickle(777, 5);
    ReadAheadStream ahead(trickle, 256, 2);
    EXPECT_EQ(drain(ahead), 777u);
    EXPECT_EQ(ahead.status(), SectorStream::Status::Finished);
}

// A failing inner stream: what it made first is delivered, then its failure;
// a cancel stops the inner stream and reads as a cancel, not a failure.
TEST(ReadAheadStream, FailuresAndCancelsEndItAsTheyEndTheInnerStream)
{
    CountingStream failing(5000, 256, 1234);
    {
        ReadAheadStream ahead(failing, 256);
        // Exactly the 1234 sectors before the failing one arrive, then the inner stream's text and
        // code are passed through unchanged.
        EXPECT_EQ(drain(ahead), 1234u);
        EXPECT_EQ(ahead.status(), SectorStream::Status::Failed);
        EXPECT_EQ(ahead.errorText(), "source vanished");
        EXPECT_EQ(ahead.errorCode(), errc::ReadFailed);
    }
    CountingStream inner(100000, 256);
    {
        ReadAheadStream ahead(inner, 256);
        const std::uint8_t *data = nullptr;
        ASSERT_EQ(ahead.acquire(data, 10), 10u);
        // The cancel must reach the inner stream too, not only stop handing out sectors.
        ahead.cancel();
        EXPECT_EQ(ahead.acquire(data, 10), 0u);
        EXPECT_EQ(ahead.status(), SectorStream::Status::Canceled);
        EXPECT_EQ(inner.status(), SectorStream::Status::Canceled);
    }
    // Left unfinished, the stream stops its helper and the inner stream.
    CountingStream abandoned(100000, 256);
    {
        ReadAheadStream ahead(abandoned, 256);
        const std::uint8_t *data = nullptr;
        // A request for 300 is answered with 256 here; the stream is then destroyed while holding
        // the run and with sectors still unread.
        ASSERT_EQ(ahead.acquire(data, 300), 256u);
    }
    EXPECT_EQ(abandoned.status(), SectorStream::Status::Canceled);
}

TEST(FileContentStream, ReadsTheRecordedSizeAndFailsOnAShrunkFile)
{
    const std::string path = tempFile("hello world");
    // probe() reports the file's current length, 11 bytes for "hello world".
    auto size = FileContentStream::probe(path);
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(*size, 11u);

    FileContentStream s(path, 5); // only the recorded size is delivered
    ASSERT_TRUE(s.open().ok());
    std::uint8_t buf[64];
    auto n = s.read(buf, sizeof buf);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), *n), "hello");
    EXPECT_EQ(*s.read(buf, sizeof buf), 0u);

    // A recorded size of 20 for an 11-byte file: the first read succeeds with what is there, and
    // the second must fail with ReadFailed rather than return 0 as if the file had ended normally.
    FileContentStream longer(path, 20); // the file shrank after it was added
    ASSERT_TRUE(longer.open().ok());
    ASSERT_TRUE(longer.read(buf, sizeof buf).ok());
    auto again = longer.read(buf, sizeof buf);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, errc::ReadFailed);

    EXPECT_FALSE(FileContentStream::probe("/nonexistent/file").ok());
    // A directory is refused as well as a missing path.
    EXPECT_FALSE(FileContentStream::probe("/tmp").ok());
    std::remove(path.c_str());
}

TEST(ExtentContentStream, JoinsPartialExtentsAcrossBlocks)
{
    auto src = std::make_shared<MemoryBlocks>(10);
    // 3000 bytes from block 2, then 5000 bytes from block 6.
    ExtentContentStream s(src, {{2, 3000}, {6, 5000}});
    EXPECT_EQ(s.size(), 8000u);
    ASSERT_TRUE(s.open().ok());
    std::vector<std::uint8_t> got;
    // 3333 bytes is not a multiple of 2048, so reads start and end inside blocks.
    std::uint8_t buf[3333];
    for (;;) {
        auto n = s.read(buf, sizeof buf);
        ASSERT_TRUE(n.ok());
        if (*n == 0)
            break;
        got.insert(got.end(), buf, buf + *n);
    }
    std::vector<std::uint8_t> want(src->data.begin() + 2 * 2048, src->data.begin() + 2 * 2048 + 3000);
    want.insert(want.end(), src->data.begin() + 6 * 2048, src->data.begin() + 6 * 2048 + 5000);
    EXPECT_EQ(got, want);

    // 4096 bytes from block 9 need block 10, which MemoryBlocks(10) refuses. At most four reads
    // are tried; a clean end of data without an error breaks out and fails the test.
    ExtentContentStream past(src, {{9, 4096}}); // runs off the source
    ASSERT_TRUE(past.open().ok());
    std::uint8_t big[4096];
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) {
        auto n = past.read(big, sizeof big);
        failed = !n.ok();
        if (n.ok() && *n == 0)
            break;
    }
    EXPECT_TRUE(failed);
}

TEST(FileSectorStream, AcquireReadsIntoItsOwnBufferAndPadsTheLastSector)
{
    // 4106 bytes make two full sectors and 10 bytes of a third; the 'y' at 2048 marks where the
    // second sector must start.
    std::string contents(2 * 2048 + 10, 'x');
    contents[2048] = 'y';
    const std::string path = tempFile(contents);
    auto s = FileSectorStream::open(path);
    ASSERT_TRUE(s.ok());
    const std::uint8_t *run = nullptr;
    // Three sectors come back although 8 were asked for, the third padded to a full sector.
    ASSERT_EQ((*s)->acquire(run, 8), 3u);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run[0], 'x');
    EXPECT_EQ(run[2048], 'y');
    EXPECT_EQ(run[2 * 2048 + 9], 'x');
    EXPECT_EQ(run[2 * 2048 + 10], 0); // padding of the partial sector
    (*s)->release();
    EXPECT_EQ((*s)->acquire(run, 8), 0u);
    EXPECT_EQ(run, nullptr);
    EXPECT_EQ((*s)->status(), SectorStream::Status::Finished);
    std::remove(path.c_str());
}

TEST(FileBlockSource, ReadsBlocksAndRefusesThePastEnd)
{
    std::string contents(3 * 2048 + 100, 'a');
    contents[2048] = 'b';
    const std::string path = tempFile(contents);
    // The second argument is the LBA of the file's first block: 100 plus three full blocks gives
    // 103, and block 101 is the file's bytes at offset 2048, where the 'b' is.
    auto src = FileBlockSource::open(path, 100);
    ASSERT_TRUE(src.ok());
    EXPECT_EQ((*src)->blockCount(), 103u); // the partial last block is not a block
    std::uint8_t b[2048];
    ASSERT_TRUE((*src)->readBlock(101, b));
    EXPECT_EQ(b[0], 'b');
    EXPECT_FALSE((*src)->readBlock(99, b));
    EXPECT_FALSE((*src)->readBlock(103, b));
    std::remove(path.c_str());
}
