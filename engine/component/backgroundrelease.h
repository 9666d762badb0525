#pragma once
// Frees what the component is done with on a thread of its own: the project
// of a large compilation or the arrangement's entries are a hundred thousand
// small blocks, and freeing them one by one held up the end of every job.
// Nothing is lost by the wait: the destructor returns only once everything
// handed over has been freed.
//
// Threads: hand() from any one thread at a time; what is handed over must
// not be used by anyone any more and must be safe to destroy on another
// thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanth::engine {

class BackgroundRelease {
public:
    BackgroundRelease() = default;
    ~BackgroundRelease();
    BackgroundRelease(const BackgroundRelease &) = delete;
    BackgroundRelease &operator=(const BackgroundRelease &) = delete;

    void hand(std::shared_ptr<void> object);
    template <class T>
    void hand(std::unique_ptr<T> object)
    {
        hand(std::shared_ptr<void>(std::move(object)));
    }
    // Returns once everything handed over so far has been freed.
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_work, m_idle;
    std::vector<std::shared_ptr<void>> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace corvanth::engine
