#pragma once
// A SectorStream over generated sectors for device tests: sector i is filled
// with bytes (i * 7 + k) & 0xff, so any misplaced sector shows. Optional pause
// per read keeps a write running long enough to be interrupted.

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/stream/sectorstream.h"

namespace corvanth::engine::test {

inline void fillSector(std::uint64_t index, std::uint8_t *buf)
{
    for (std::size_t k = 0; k < SectorStream::kSectorSize; ++k)
        buf[k] = std::uint8_t((index * 7 + k) & 0xff);
}

class MemorySectorStream : public SectorStream {
public:
    explicit MemorySectorStream(std::uint64_t sectors, std::chrono::milliseconds pause = {})
        : m_size(sectors), m_pause(pause)
    {
    }

    std::uint64_t size() const override { return m_size; }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_canceled || m_next >= m_size)
            return 0;
        if (m_pause.count())
            std::this_thread::sleep_for(m_pause);
        const std::size_t n = std::size_t(std::min<std::uint64_t>(std::min<std::size_t>(maxSectors, 16), m_size - m_next));
        for (std::size_t i = 0; i < n; ++i)
            fillSector(m_next + i, buf + i * kSectorSize);
        m_next += n;
        return n;
    }
    void cancel() override { m_canceled = true; }
    Status status() const override
    {
        if (m_canceled)
            return Status::Canceled;
        return m_next >= m_size ? Status::Finished : Status::Running;
    }
    std::string errorText() const override { return {}; }
    int errorCode() const override { return 0; }

private:
    std::uint64_t m_size;
    std::chrono::milliseconds m_pause;
    std::uint64_t m_next = 0;
    std::atomic<bool> m_canceled{false};
};

// Records what a device reports while writing.
class RecordingObserver : public WriteObserver {
public:
    void progress(std::uint64_t written, std::uint64_t total) override
    {
        if (calls == 0)
            firstTotal = total, firstWritten = written;
        ++calls;
        lastWritten = written;
        if (cancelAfterBytes && written >= cancelAfterBytes)
            cancel = true;
    }
    void finalizing() override { ++finalizeCalls; }
    bool canceled() const override { return cancel.load(); }

    int calls = 0;
    int finalizeCalls = 0;
    std::uint64_t firstTotal = 0, firstWritten = 1, lastWritten = 0;
    std::uint64_t cancelAfterBytes = 0;
    std::atomic<bool> cancel{false};
};

} // namespace corvanth::engine::test
