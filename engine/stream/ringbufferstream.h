#pragma once
// SectorStream whose sectors come from a producer function running on its own
// thread and feeding a bounded ring buffer. The producer writes through the
// SectorSink it is given; writeSectors() returns false once the stream is
// canceled, and the producer then returns. A producer that fails returns an
// error; one that delivers fewer or more sectors than size() fails the stream.
//
// Thread use: start() and the destructor from the owner; read(), acquire()
// and release() from one consumer thread; cancel() from any thread. The
// destructor cancels and joins. acquire() hands out buffered sectors in place:
// their room is not refilled until release(), and a run ends where the ring
// wraps (the next one starts at its beginning).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/result.h"
#include "engine/stream/sectorsink.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

class RingBufferStream : public SectorStream, private SectorSink {
public:
    using Producer = std::function<Result<void>(SectorSink &)>;

    // capacitySectors: buffer size (at least 16 sectors are used).
    RingBufferStream(std::uint64_t sizeSectors, std::size_t capacitySectors, Producer producer);
    ~RingBufferStream() override;

    // Starts the producer thread. Called once.
    void start();

    std::uint64_t size() const override { return m_size; }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    std::size_t acquire(const std::uint8_t *&data, std::size_t maxSectors) override;
    std::size_t acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule) override;
    void release() override;
    void cancel() override;
    Status status() const override;
    std::string errorText() const override;
    int errorCode() const override;

    // Sectors currently buffered, as a fill level 0..100.
    int fillPercent() const override;

private:
    bool writeSectors(const std::uint8_t *data, std::size_t count) override;
    std::uint8_t *reserve(std::size_t maxSectors, std::size_t &granted) override;
    bool commit(std::size_t sectors) override;
    // With the lock held: fails the stream when `sectors` more would pass the
    // computed size.
    bool overruns(std::size_t sectors);
    // With the lock held: blocks the producer until `sectors` sectors are
    // free (fewer when the buffer is small) or the stream stopped running.
    void waitForRoom(std::unique_lock<std::mutex> &lock, std::size_t sectors);
    // With the lock held, after sectors were added: wakes a reader waiting for them.
    void sectorsAdded();
    // With the lock held: gives back a run still acquired, then blocks the
    // consumer until sectors are buffered. False when none will come; the
    // status then says why.
    bool waitForSectors(std::unique_lock<std::mutex> &lock, std::size_t maxSectors);
    // With the lock held: frees the first n buffered sectors for the producer.
    void consumed(std::size_t n);
    void run();

    const std::uint64_t m_size;
    Producer m_producer;
    struct AlignedFree {
        void operator()(std::uint8_t *p) const;
    };
    // Never read before the producer wrote it: left unfilled, so a large
    // cache is not cleared in one pass before the first sector. Page-aligned
    // and a whole number of pages long, so runs can go to a file opened for
    // direct I/O where they lie.
    std::unique_ptr<std::uint8_t[], AlignedFree> m_ring;
    std::size_t m_capacity = 0; // sectors
    std::size_t m_head = 0;     // next sector to read
    std::size_t m_count = 0;    // sectors buffered
    std::uint64_t m_produced = 0;
    std::uint64_t m_consumed = 0;
    std::size_t m_acquired = 0; // sectors at m_head the consumer holds in place
    bool m_producerDone = false;
    // Sectors a waiting side is waiting for (0: not waiting). The other side
    // wakes it only once that many are there, not after every small file:
    // a wake-up per file cost more than the copying on trees of small files.
    std::size_t m_readerWant = 0;
    std::size_t m_writerWant = 0;
    Status m_status = Status::Running;
    EngineError m_error;
    mutable std::mutex m_mutex;
    std::condition_variable m_canRead;
    std::condition_variable m_canWrite;
    std::thread m_thread;
};

} // namespace corvanth::engine
