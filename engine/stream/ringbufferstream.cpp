/*
 * Buffers a producer's sectors in a ring between two threads. The producer thread runs m_producer,
 * which writes through writeSectors() or through reserve() and commit(), while the consumer drains
 * the ring with read() or takes runs in place with acquire(). m_head and m_count, under m_mutex,
 * mark the filled part, and each side copies outside the lock because the other never touches that
 * part. run() turns the producer's result into Failed or Canceled; Finished is set on the consumer
 * side once every sector was taken.
 */
#include "engine/stream/ringbufferstream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>

namespace corvanth::engine {

namespace {

constexpr std::size_t kRingAlignment = 4096;
constexpr std::size_t kCapacityStep = 16; // sectors; a multiple of every granule asked for

} // namespace

void RingBufferStream::AlignedFree::operator()(std::uint8_t *p) const
{
    ::operator delete[](p, std::align_val_t(kRingAlignment));
}

RingBufferStream::RingBufferStream(std::uint64_t sizeSectors, std::size_t capacitySectors, Producer producer)
    : m_size(sizeSectors), m_producer(std::move(producer)),
      m_capacity((std::max<std::size_t>(capacitySectors, 16) + kCapacityStep - 1) / kCapacityStep * kCapacityStep)
{
    // Capacity is at least 16 and rounded up to a multiple of 16 sectors, so 100 becomes 112.
    // Sixteen 2048-byte sectors are 32768 bytes, so the ring is a whole number of pages.
    m_ring.reset(static_cast<std::uint8_t *>(::operator new[](m_capacity * kSectorSize, std::align_val_t(kRingAlignment))));
}

RingBufferStream::~RingBufferStream()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void RingBufferStream::start()
{
    m_thread = std::thread([this] { run(); });
}

void RingBufferStream::run()
{
    // Exceptions end here and become the stream's failure.
    Result<void> result = makeError(errc::WriteFailed, "image producer failed");
    // The result starts as a failure, so an exception of another type, caught below with nothing
    // to read, still fails the stream.
    try {
        result = m_producer(*this);
    } catch (const std::exception &e) {
        result = makeError(errc::WriteFailed, std::string("image producer failed: ") + e.what());
    } catch (...) {
    }
    std::lock_guard lock(m_mutex);
    m_producerDone = true;
    // Only a Running stream takes the producer's outcome, so an earlier cancel or overrun stands.
    // A producer that succeeded with every sector written leaves it Running, for the consumer to
    // finish.
    if (m_status == Status::Running) {
        if (!result.ok()) {
            m_status = result.error().code == errc::Canceled ? Status::Canceled : Status::Failed;
            m_error = result.error();
        } else if (m_produced != m_size) {
            m_status = Status::Failed;
            m_error = makeError(errc::LayoutMismatch, "image producer wrote " + std::to_string(m_produced) +
                                                          " sectors instead of " + std::to_string(m_size));
        }
    }
    m_canRead.notify_all();
}

bool RingBufferStream::overruns(std::size_t sectors)
{
    // Checked against the whole request before anything is written: with size 1000 and 990
    // produced, 16 more fail at once.
    if (m_produced + sectors <= m_size)
        return false;
    m_status = Status::Failed;
    m_error = makeError(errc::LayoutMismatch, "image producer wrote past the computed size");
    m_canRead.notify_all();
    return true;
}

void RingBufferStream::waitForRoom(std::unique_lock<std::mutex> &lock, std::size_t sectors)
{
    // Waits only when the ring is wholly full; with any room, the caller writes what fits and
    // comes back for the rest.
    if (m_status != Status::Running || m_count < m_capacity)
        return;
    // A quarter of the ring at most is waited for: with 1024 sectors, a 4000-sector write waits
    // for 256 free, and a single sector waits for 1.
    m_writerWant = std::clamp<std::size_t>(sectors, 1, m_capacity / 4);
    m_canWrite.wait(lock, [&] { return m_status != Status::Running || m_capacity - m_count >= m_writerWant; });
    m_writerWant = 0;
}

void RingBufferStream::sectorsAdded()
{
    if (m_readerWant != 0 && m_count >= m_readerWant)
        m_canRead.notify_one();
}

bool RingBufferStream::writeSectors(const std::uint8_t *data, std::size_t count)
{
    std::unique_lock lock(m_mutex);
    while (count > 0) {
        waitForRoom(lock, count);
        if (m_status != Status::Running)
            return false;
        if (overruns(count))
            return false;
        // A write stops where the ring wraps: with capacity 112, head 100 and 10 buffered, 5
        // sectors go as 2 at 110, then 3 at 0.
        const std::size_t tail = (m_head + m_count) % m_capacity;
        const std::size_t n = std::min({count, m_capacity - m_count, m_capacity - tail});
        // Copy outside the lock: the consumer never touches the free part.
        lock.unlock();
        std::memcpy(m_ring.get() + tail * kSectorSize, data, n * kSectorSize);
        lock.lock();
        m_count += n;
        m_produced += n;
        data += n * kSectorSize;
        count -= n;
        sectorsAdded();
    }
    return true;
}

std::uint8_t *RingBufferStream::reserve(std::size_t maxSectors, std::size_t &granted)
{
    std::unique_lock lock(m_mutex);
    granted = 0;
    waitForRoom(lock, maxSectors);
    if (m_status != Status::Running || maxSectors == 0)
        return nullptr;
    const std::size_t tail = (m_head + m_count) % m_capacity;
    // The room granted is contiguous, so it ends at the wrap even when more is free.
    granted = std::min({maxSectors, m_capacity - m_count, m_capacity - tail});
    // Only this producer writes, so the free region stays free until commit().
    return m_ring.get() + tail * kSectorSize;
}

bool RingBufferStream::commit(std::size_t sectors)
{
    std::lock_guard lock(m_mutex);
    if (m_status != Status::Running)
        return false;
    if (overruns(sectors))
        return false;
    m_count += sectors;
    m_produced += sectors;
    sectorsAdded();
    return true;
}

bool RingBufferStream::waitForSectors(std::unique_lock<std::mutex> &lock, std::size_t maxSectors)
{
    consumed(m_acquired);
    m_acquired = 0;
    if (m_count == 0 && m_status == Status::Running && !m_producerDone) {
        // Wait for a useful amount rather than the first sector; a producer
        // that trickles is still read after a short while.
        const auto stopped = [this] { return m_status != Status::Running || m_producerDone; };
        m_readerWant = std::clamp<std::size_t>(maxSectors, 1, m_capacity / 2);
        m_canRead.wait_for(lock, std::chrono::milliseconds(20),
                           [&] { return stopped() || m_count >= m_readerWant; });
        // After the bounded wait, m_readerWant drops to 1, so sectorsAdded wakes the reader on the
        // very next sector.
        m_readerWant = 1;
        m_canRead.wait(lock, [&] { return stopped() || m_count > 0; });
        m_readerWant = 0;
    }
    // Once the status leaves Running, this returns false even with sectors still buffered.
    if (m_status != Status::Running)
        return false;
    if (m_count == 0) {
        // An empty ring here means the producer is done. Only here does the stream turn Finished,
        // when every sector of size() was consumed.
        m_status = m_consumed == m_size ? Status::Finished : Status::Failed;
        if (m_status == Status::Failed && m_error.text.empty())
            m_error = makeError(errc::LayoutMismatch, "image ended early");
        return false;
    }
    return true;
}

void RingBufferStream::consumed(std::size_t n)
{
    if (n == 0)
        return;
    m_head = (m_head + n) % m_capacity;
    m_count -= n;
    m_consumed += n;
    // The writer is woken once the room it waits for is free, not on every freed run.
    if (m_writerWant != 0 && m_capacity - m_count >= m_writerWant)
        m_canWrite.notify_one();
}

std::size_t RingBufferStream::read(std::uint8_t *buf, std::size_t maxSectors)
{
    std::unique_lock lock(m_mutex);
    if (!waitForSectors(lock, maxSectors))
        return 0;
    std::size_t done = 0;
    while (done < maxSectors && m_count > 0) {
        // Copies in at most two pieces around the wrap: capacity 112, head 100, 30 buffered and 64
        // asked give 12 and then 18. Each piece is freed at once.
        const std::size_t n = std::min({maxSectors - done, m_count, m_capacity - m_head});
        const std::size_t head = m_head;
        // The producer only writes the free part, so this region is stable.
        lock.unlock();
        std::memcpy(buf + done * kSectorSize, m_ring.get() + head * kSectorSize, n * kSectorSize);
        lock.lock();
        consumed(n);
        done += n;
    }
    return done;
}

std::size_t RingBufferStream::acquire(const std::uint8_t *&data, std::size_t maxSectors)
{
    std::unique_lock lock(m_mutex);
    data = nullptr;
    if (!waitForSectors(lock, maxSectors))
        return 0;
    // Still counted as buffered, so the producer leaves the run alone.
    m_acquired = std::min({maxSectors, m_count, m_capacity - m_head});
    data = m_acquired > 0 ? m_ring.get() + m_head * kSectorSize : nullptr;
    return m_acquired;
}

std::size_t RingBufferStream::acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule)
{
    // Falls back to acquire when the grid cannot hold; with a capacity that is not a multiple of
    // the granule, the wrap would fall off the grid.
    if (granule <= 1 || m_capacity % granule != 0 || maxSectors < granule)
        return acquire(data, maxSectors);
    std::unique_lock lock(m_mutex);
    data = nullptr;
    // The previous run is given back first, since doing so moves m_head, which need depends on.
    consumed(m_acquired);
    m_acquired = 0;
    // A run as long as asked for, or up to where the ring wraps: short runs
    // are each a round trip to the disk when nothing buffers them. Half the
    // ring at most, so the producer always has room to fill meanwhile.
    const std::size_t need = std::min(std::clamp(maxSectors, granule, m_capacity / 2), m_capacity - m_head);
    // need stops at the wrap: with capacity 1024, head 960 and 256 asked on a grid of 16, it waits
    // for 64. This wait has no time limit.
    if (m_count < need && m_status == Status::Running && !m_producerDone) {
        m_readerWant = need;
        m_canRead.wait(lock, [&] { return m_status != Status::Running || m_producerDone || m_count >= need; });
        m_readerWant = 0;
    }
    if (!waitForSectors(lock, maxSectors))
        return 0;
    std::size_t run = std::min({maxSectors, m_count, m_capacity - m_head});
    // Only the stream's last run may end off the grid; a failing producer's
    // leftover is handed out as it is and the stream then fails.
    if (m_consumed + run < m_size && run >= granule)
        run -= run % granule;
    // With 70 ready on a grid of 16 and the end not reached, 64 are handed out.
    m_acquired = run;
    data = m_ring.get() + m_head * kSectorSize;
    return m_acquired;
}

void RingBufferStream::release()
{
    std::lock_guard lock(m_mutex);
    consumed(m_acquired);
    m_acquired = 0;
}

void RingBufferStream::cancel()
{
    std::lock_guard lock(m_mutex);
    // Only a Running stream turns Canceled, so a Finished or Failed status and its error stay.
    // Both sides are woken either way.
    if (m_status == Status::Running) {
        m_status = Status::Canceled;
        m_error = makeError(errc::Canceled, "canceled");
    }
    m_canRead.notify_all();
    m_canWrite.notify_all();
}

SectorStream::Status RingBufferStream::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

std::string RingBufferStream::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_status == Status::Failed || m_status == Status::Canceled ? m_error.text : std::string();
}

int RingBufferStream::errorCode() const
{
    std::lock_guard lock(m_mutex);
    // A cancel reports code 0, though errorText still gives its text.
    return m_status == Status::Failed ? m_error.code : 0;
}

int RingBufferStream::fillPercent() const
{
    std::lock_guard lock(m_mutex);
    // Sectors held in place by acquire still count: 56 of 112 read as 50.
    return static_cast<int>(m_count * 100 / m_capacity);
}

} // namespace corvanth::engine
