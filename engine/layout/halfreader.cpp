/*
 * A single helper thread and the producer pass one read job back and forth through two counters.
 * post() fills the job fields and raises m_posted; the helper runs readFully() and raises
 * m_finished to match; wait() returns once the two counters agree. Each side spins briefly on its
 * counter, then sleeps on m_changed. Sleepers are counted in m_sleepers, so the other side
 * notifies only when someone sleeps.
 */
#include "engine/layout/halfreader.h"

#include <chrono>

#include "engine/base/workerthreads.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine {

namespace {

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins until ready() for up to about a fill's time; false if it still is not.
template <class Ready>
bool spinUntil(Ready ready)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds(200);
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            relax();
        }
        // The clock is read only once every 64 polls, so timing does not dominate the spin; past
        // the deadline, one last ready() decides.
        if (Clock::now() >= until)
            return ready();
    }
}

} // namespace

HalfReader::HalfReader()
{
    startWorkers(m_threads, 1, [this] { loop(); });
}

HalfReader::~HalfReader()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the helper, which tests its predicate under the same lock before
        // sleeping, cannot miss the notification.
        m_quit.store(true);
    }
    m_changed.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void HalfReader::post(ContentStream &stream, std::uint8_t *dst, std::size_t len, std::uint64_t offset)
{
    m_stream = &stream;
    m_dst = dst;
    m_len = len;
    m_offset = offset;
    // Cleared on every post, because the helper writes m_error only when a read fails.
    m_error = EngineError{};
    {
        // Under the lock, so a helper about to sleep either sees the job or
        // is already waiting for the notification.
        std::lock_guard lock(m_mutex);
        m_posted.fetch_add(1, std::memory_order_release);
    }
    if (m_sleepers.load() > 0)
        m_changed.notify_all();
}

Result<void> HalfReader::wait()
{
    // The count including the caller's own post; the job is done when m_finished reaches it.
    const std::uint64_t posted = m_posted.load(std::memory_order_relaxed);
    const auto done = [&] { return m_finished.load(std::memory_order_acquire) == posted; };
    if (!spinUntil(done)) {
        std::unique_lock lock(m_mutex);
        ++m_sleepers;
        m_changed.wait(lock, done);
        --m_sleepers;
    }
    if (m_error.code != 0)
        return m_error;
    return {};
}

void HalfReader::loop()
{
    // Jobs this helper has taken; since wait() comes before each next post(), m_posted is at most
    // one ahead.
    std::uint64_t seen = 0;
    for (;;) {
        const auto posted = [&] { return m_quit.load() || m_posted.load(std::memory_order_acquire) != seen; };
        if (!spinUntil(posted)) {
            std::unique_lock lock(m_mutex);
            ++m_sleepers;
            m_changed.wait(lock, posted);
            --m_sleepers;
        }
        // Quit wins over a pending job, which is then not run.
        if (m_quit.load())
            return;
        ++seen;
        Result<void> r = readFully(*m_stream, m_dst, m_len, m_offset);
        if (!r)
            m_error = r.error();
        {
            std::lock_guard lock(m_mutex);
            // The release store publishes m_error and the bytes in dst to the acquire load in
            // wait().
            m_finished.store(seen, std::memory_order_release);
        }
        if (m_sleepers.load() > 0)
            m_changed.notify_all();
    }
}

Result<void> HalfReader::readFully(ContentStream &stream, std::uint8_t *dst, std::size_t len, std::uint64_t offset)
{
    std::size_t have = 0;
    while (have < len) {
        auto n = stream.readAt(dst + have, len - have, offset + have);
        if (!n)
            return n.error();
        // A zero-byte read before len bytes means the stream holds fewer bytes than were asked
        // for.
        if (*n == 0)
            return makeError(errc::ReadFailed, "a file ended before its recorded size");
        have += *n;
    }
    return {};
}

} // namespace corvanth::engine
