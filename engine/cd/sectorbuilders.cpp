#include "engine/cd/sectorbuilders.h"

#include <algorithm>
#include <utility>

#include "engine/base/workerthreads.h"

namespace corvanth::engine::cd {

namespace {

// Sectors a thread takes at a time: enough to make the hand-out cheap,
// few enough that a thread the system holds back delays little.
constexpr std::size_t kStep = 16;
// Below this a batch costs less than waking the helpers.
constexpr std::size_t kShared = 4 * kStep;
// More helpers than this gain nothing against the disk.
constexpr std::size_t kMostHelpers = 15;

} // namespace

SectorBuilders::~SectorBuilders()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void SectorBuilders::start()
{
    m_started = true;
    const std::size_t cores = usableCores();
    if (cores > 1)
        startWorkers(m_threads, std::min(cores - 1, kMostHelpers), [this] { helper(); });
}

void SectorBuilders::drain(const std::function<void(std::size_t)> &build, std::size_t count)
{
    try {
        for (;;) {
            const std::size_t first = m_next.fetch_add(kStep);
            if (first >= count)
                return;
            for (std::size_t i = first, end = std::min(count, first + kStep); i < end && !m_failed; ++i)
                build(i);
        }
    } catch (...) {
        // What is left of the batch is not built: the caller learns why.
        m_failed = true;
        m_next = count;
        std::lock_guard lock(m_mutex);
        if (!m_failure)
            m_failure = std::current_exception();
    }
}

void SectorBuilders::run(std::size_t count, const std::function<void(std::size_t)> &build)
{
    if (count >= kShared && !m_started)
        start();
    if (count < kShared || m_threads.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            build(i);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_build = &build;
        m_count = count;
        m_next = 0;
        m_failure = nullptr;
        m_failed = false;
        ++m_batch;
    }
    m_wake.notify_all();
    drain(build, count);
    // Every sector is taken; the helpers that took some finish them, and
    // none may still hold build once this call has left.
    std::exception_ptr failure;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_busy == 0; });
        m_build = nullptr;
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SectorBuilders::helper()
{
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_batch != seen; });
        if (m_stop)
            return;
        seen = m_batch;
        // A helper that wakes after the batch was done stays out of it.
        if (!m_build || m_next.load() >= m_count)
            continue;
        const auto &build = *m_build;
        const std::size_t count = m_count;
        ++m_busy;
        lock.unlock();
        drain(build, count);
        lock.lock();
        if (--m_busy == 0)
            m_idle.notify_all();
    }
}

} // namespace corvanth::engine::cd
