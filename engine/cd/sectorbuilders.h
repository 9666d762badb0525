#pragma once
// Helper threads that build whole CD sectors beside the stream's own
// thread: the EDC and ECC of a data sector cost far more than reading and
// writing it. Each sector is built in place by one thread, so the order of
// the sectors is never in question. Helpers start with the first batch
// large enough to share; a system that gives none leaves the work to the
// caller. One caller at a time.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanth::engine::cd {

class SectorBuilders {
public:
    SectorBuilders() = default;
    ~SectorBuilders();
    SectorBuilders(const SectorBuilders &) = delete;
    SectorBuilders &operator=(const SectorBuilders &) = delete;

    // Calls build(i) for every i below count, spread over the helpers and
    // the caller; returns when every call has returned. The first exception
    // a call throws, on whichever thread, stops the hand-out of the rest and
    // is rethrown here once no helper is inside build any more.
    void run(std::size_t count, const std::function<void(std::size_t)> &build);

private:
    void start();
    void helper();
    // Builds from the batch until it is all taken; a throw is kept as the
    // batch's failure and ends the hand-out.
    void drain(const std::function<void(std::size_t)> &build, std::size_t count);

    bool m_started = false;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::uint64_t m_batch = 0; // counts the batches handed out
    const std::function<void(std::size_t)> *m_build = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_busy = 0; // helpers inside the current batch
    std::exception_ptr m_failure; // the batch's first throw
    std::atomic<bool> m_failed{false}; // ends the steps already taken
    bool m_stop = false;
};

} // namespace corvanth::engine::cd
