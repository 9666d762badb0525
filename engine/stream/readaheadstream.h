#pragma once
// Reads another stream ahead on a thread of its own, into a few page-aligned
// runs, so that making the next sectors (reading an image file, building
// whole CD sectors) goes on while the consumer writes the last ones; one
// after the other, a burn took as long as both together. The thread starts
// with the first read, so nothing is read before the consumer is ready.
//
// Thread use: the inner stream is read only by the helper thread once it
// runs; read(), acquire() and release() from one consumer thread; cancel()
// from any thread. The destructor cancels what is unfinished and joins.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

class ReadAheadStream : public SectorStream {
public:
    // runSectors: sectors the helper asks the inner stream for at a time;
    // runs: how many it keeps ready (at least 2).
    ReadAheadStream(SectorStream &inner, std::size_t runSectors, std::size_t runs = 3);
    ~ReadAheadStream() override;

    std::size_t sectorSize() const override { return m_inner.sectorSize(); }
    std::uint64_t size() const override { return m_inner.size(); }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    std::size_t acquire(const std::uint8_t *&data, std::size_t maxSectors) override;
    std::size_t acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule) override;
    void release() override;
    void cancel() override;
    Status status() const override;
    std::string errorText() const override;
    int errorCode() const override;
    int fillPercent() const override { return m_inner.fillPercent(); }

private:
    struct Run {
        std::uint8_t *data = nullptr;
        std::size_t count = 0; // sectors the inner stream gave
        std::size_t taken = 0; // sectors of them handed out and released
    };
    struct PageFree {
        void operator()(std::uint8_t *p) const;
    };
    void helper();
    // Waits for a run with sectors not yet handed out; false when none will come.
    bool waitForRun(std::unique_lock<std::mutex> &lock);

    SectorStream &m_inner;
    const std::size_t m_runSectors;
    std::unique_ptr<std::uint8_t[], PageFree> m_memory;
    std::vector<Run> m_runs;  // used as a ring: m_first is the oldest filled run
    std::size_t m_first = 0;
    std::size_t m_filled = 0; // runs filled and not yet wholly released
    std::size_t m_held = 0;   // sectors the consumer holds from the oldest run
    bool m_started = false;
    bool m_innerDone = false; // the inner stream gave 0: its status is final
    bool m_canceled = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_canFill, m_canTake;
    std::thread m_thread;
};

} // namespace corvanth::engine
