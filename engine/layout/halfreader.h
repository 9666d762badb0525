#pragma once
// Reads part of a large file on a second thread while the image producer
// reads the rest. Copying a file out of the page cache runs at the speed of
// one core; two cores copy two halves of each fill in about half the time.
// Owned and driven by the producer thread: post() one job, then wait() for
// it before the next post(). Without a helper thread (the system gave none)
// the producer reads whole fills itself; running() says which.
//
// A fill takes about a tenth of a millisecond, about what waking a sleeping
// thread can cost, so both sides first spin briefly for the other before
// they sleep.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/result.h"

namespace corvanth::engine {

class ContentStream;

class HalfReader {
public:
    HalfReader();
    ~HalfReader();
    HalfReader(const HalfReader &) = delete;
    HalfReader &operator=(const HalfReader &) = delete;

    // Whether the helper thread runs; post() only then.
    bool running() const { return !m_threads.empty(); }
    // Starts reading len bytes at offset of stream into dst on the helper.
    void post(ContentStream &stream, std::uint8_t *dst, std::size_t len, std::uint64_t offset);
    // Waits for the posted job: what its readFully() gave.
    Result<void> wait();

    // Reads exactly len bytes at offset through ContentStream::readAt.
    static Result<void> readFully(ContentStream &stream, std::uint8_t *dst, std::size_t len, std::uint64_t offset);

private:
    void loop();

    // The posted job, written by post() before m_posted moves on and read
    // by the helper after it saw that.
    ContentStream *m_stream = nullptr;
    std::uint8_t *m_dst = nullptr;
    std::size_t m_len = 0;
    std::uint64_t m_offset = 0;
    EngineError m_error; // written by the helper before m_finished moves on

    std::atomic<std::uint64_t> m_posted{0};   // jobs posted
    std::atomic<std::uint64_t> m_finished{0}; // jobs done
    std::atomic<bool> m_quit{false};
    // For the side that stopped spinning: sleeps here until the other moves.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<int> m_sleepers{0};
    std::vector<std::thread> m_threads; // the helper, or none
};

} // namespace corvanth::engine
