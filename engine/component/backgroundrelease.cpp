#include "engine/component/backgroundrelease.h"

#include <system_error>

namespace corvanth::engine {

BackgroundRelease::~BackgroundRelease()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundRelease::hand(std::shared_ptr<void> object)
{
    if (!object)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                // No thread to be had: the caller frees it, as it would
                // without this.
            }
        }
        if (m_thread.joinable())
            m_pending.push_back(std::move(object));
    }
    object.reset();
    m_work.notify_one();
}

void BackgroundRelease::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && !m_busy; });
}

void BackgroundRelease::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        if (m_pending.empty()) {
            // Stopping, and everything handed over is freed.
            return;
        }
        std::vector<std::shared_ptr<void>> batch;
        batch.swap(m_pending);
        m_busy = true;
        lock.unlock();
        batch.clear();
        lock.lock();
        m_busy = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
}

} // namespace corvanth::engine
