/*
 * Keeps a ring of page-aligned runs filled from the inner stream. A helper thread, started by the
 * first acquire, fills the run after the filled ones while the consumer takes from the oldest. A
 * run is freed only when all its sectors were released. m_mutex guards the indices and flags,
 * while each side touches run data outside it, and only in runs the other leaves alone.
 */
#include "engine/stream/readaheadstream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace corvanth::engine {

namespace {

constexpr std::size_t kPage = 4096;

} // namespace

void ReadAheadStream::PageFree::operator()(std::uint8_t *p) const { ::operator delete[](p, std::align_val_t(kPage)); }

ReadAheadStream::ReadAheadStream(SectorStream &inner, std::size_t runSectors, std::size_t runs)
    : m_inner(inner), m_runSectors(std::max<std::size_t>(runSectors, 1)), m_runs(std::max<std::size_t>(runs, 2))
{
    // Each run starts on a page, so its sectors can be written past the page cache.
    const std::size_t runBytes = (m_runSectors * m_inner.sectorSize() + kPage - 1) / kPage * kPage;
    // Runs are rounded up to whole pages so that each run i, at i * runBytes, starts on one: 16
    // sectors of 2352 bytes (37632 bytes) take 40960.
    m_memory.reset(static_cast<std::uint8_t *>(::operator new[](runBytes * m_runs.size(), std::align_val_t(kPage))));
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        m_runs[i].data = m_memory.get() + i * runBytes;
}

ReadAheadStream::~ReadAheadStream()
{
    {
        std::lock_guard lock(m_mutex);
        // A stream read to its end is not canceled; otherwise canceling the inner stream gets the
        // helper out of a blocking read before the join.
        if (!m_innerDone)
            m_canceled = true;
    }
    if (m_canceled)
        m_inner.cancel();
    m_canFill.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReadAheadStream::helper()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_canFill.wait(lock, [this] { return m_canceled || m_filled < m_runs.size(); });
        if (m_canceled)
            return;
        // The free run follows the filled ones: with 3 runs, m_first 2 and m_filled 2, run 1 is
        // the one filled.
        Run &run = m_runs[(m_first + m_filled) % m_runs.size()];
        // Only this thread fills, and the consumer never touches a free run.
        lock.unlock();
        const std::size_t n = m_inner.read(run.data, m_runSectors);
        lock.lock();
        // After a 0, runs still filled stay to be taken, and the consumer learns that no more will
        // come.
        if (n == 0) {
            m_innerDone = true;
            m_canTake.notify_all();
            return;
        }
        run.count = n;
        run.taken = 0;
        ++m_filled;
        m_canTake.notify_all();
    }
}

bool ReadAheadStream::waitForRun(std::unique_lock<std::mutex> &lock)
{
    if (!m_started) {
        m_started = true;
        try {
            m_thread = std::thread([this] { helper(); });
        } catch (const std::system_error &) {
            // Left false, the consumer fills a run itself on this call, and the next call tries to
            // start the thread again.
            m_started = false;
        }
    }
    if (!m_started) {
        // No thread to be had: the consumer reads the inner stream itself.
        if (m_filled == 0 && !m_innerDone && !m_canceled) {
            Run &run = m_runs[m_first];
            run.count = m_inner.read(run.data, m_runSectors);
            run.taken = 0;
            if (run.count == 0)
                m_innerDone = true;
            else
                m_filled = 1;
        }
    } else {
        m_canTake.wait(lock, [this] { return m_canceled || m_filled > 0 || m_innerDone; });
    }
    return !m_canceled && m_filled > 0;
}

std::size_t ReadAheadStream::acquire(const std::uint8_t *&data, std::size_t maxSectors)
{
    data = nullptr;
    release();
    std::unique_lock lock(m_mutex);
    if (maxSectors == 0 || !waitForRun(lock))
        return 0;
    const Run &run = m_runs[m_first];
    // Hands out at most what remains of the oldest run: 16 sectors with 10 taken give 6 from
    // sector 10, even when 8 are asked for.
    m_held = std::min(maxSectors, run.count - run.taken);
    data = run.data + run.taken * sectorSize();
    return m_held;
}

std::size_t ReadAheadStream::acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule)
{
    // Runs start on pages; a whole run, or a part of one cut to the grid,
    // stays on it as long as the inner stream gave whole runs.
    std::size_t want = maxSectors;
    // Only the request is cut: 50 on a grid of 16 asks for 48, and a request under 16 goes as
    // asked.
    if (granule > 1 && want >= granule)
        want -= want % granule;
    return acquire(data, want);
}

void ReadAheadStream::release()
{
    std::lock_guard lock(m_mutex);
    if (m_held == 0)
        return;
    Run &run = m_runs[m_first];
    run.taken += m_held;
    m_held = 0;
    if (run.taken == run.count) {
        m_first = (m_first + 1) % m_runs.size();
        --m_filled;
        m_canFill.notify_all();
    }
}

std::size_t ReadAheadStream::read(std::uint8_t *buf, std::size_t maxSectors)
{
    std::size_t done = 0;
    while (done < maxSectors) {
        const std::uint8_t *data = nullptr;
        // acquire never crosses runs: 40 asked with two runs of 16 ready give 16, then 16, then
        // stop at 32.
        const std::size_t n = acquire(data, maxSectors - done);
        if (n == 0)
            break;
        std::memcpy(buf + done * sectorSize(), data, n * sectorSize());
        done += n;
        release();
        std::lock_guard lock(m_mutex);
        if (m_filled == 0)
            break; // what is ready is delivered; a read does not wait for more
    }
    return done;
}

void ReadAheadStream::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_canceled = true;
    }
    // Canceled outside the lock, so the helper's read of the inner stream, which runs without the
    // lock, can return.
    m_inner.cancel();
    m_canFill.notify_all();
    m_canTake.notify_all();
}

SectorStream::Status ReadAheadStream::status() const
{
    std::lock_guard lock(m_mutex);
    if (m_canceled)
        return Status::Canceled;
    // Buffered runs keep the stream Running after the inner stream ended; its final status shows
    // only once they were all taken.
    if (m_innerDone && m_filled == 0)
        return m_inner.status();
    return Status::Running;
}

std::string ReadAheadStream::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_innerDone ? m_inner.errorText() : std::string();
}

int ReadAheadStream::errorCode() const
{
    std::lock_guard lock(m_mutex);
    return m_innerDone ? m_inner.errorCode() : 0;
}

} // namespace corvanth::engine
