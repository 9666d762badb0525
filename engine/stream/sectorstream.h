#pragma once
// An image as a pull stream of 2048-byte sectors. One consumer thread calls
// read(); cancel() may be called from any thread. The stream owns its producer
// (usually a thread running the layout's second pass into a bounded buffer)
// and stops it when canceled or destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvanth::engine {

class SectorStream {
public:
    enum class Status {
        Running,  // more sectors may come
        Finished, // every sector of size() was delivered
        Canceled, // stopped by cancel(); not an error
        Failed,   // the producer failed; errorText() tells why
    };

    static constexpr std::size_t kSectorSize = 2048;

    virtual ~SectorStream() = default;

    // Bytes per sector: kSectorSize for images, 2352 for whole CD sectors.
    virtual std::size_t sectorSize() const { return kSectorSize; }
    // Total number of sectors the stream delivers, known before the first read.
    virtual std::uint64_t size() const = 0;
    // Blocks until at least one sector is available, then copies up to
    // maxSectors sectors into buf. Returns 0 once the stream is no longer
    // Running (status() tells whether it finished, was canceled or failed).
    virtual std::size_t read(std::uint8_t *buf, std::size_t maxSectors) = 0;
    // The in-place form of read() for a consumer that only passes sectors on
    // (to a file, a device, a pipe): blocks as read() does, then points data
    // at up to maxSectors delivered sectors, one contiguous run, and returns
    // how many; 0 (data null) once the stream is no longer Running. The run
    // stays valid and unchanged until release(), the next acquire() or read(),
    // or the stream's end of life. A stream that keeps its sectors in a
    // buffer hands them out where they lie; the others read into a buffer of
    // their own (one copy, as read() makes).
    virtual std::size_t acquire(const std::uint8_t *&data, std::size_t maxSectors);
    // acquire() for a consumer that writes past the page cache and needs
    // aligned runs: waits for a run of up to maxSectors that starts at a
    // multiple of `granule` sectors from the stream's start and whose length
    // is one too, except for the stream's last sectors. A stream without a
    // buffer of its own reads into page-aligned room in such runs as long
    // as its reads come back whole; the consumer checks the addresses
    // before relying on them.
    virtual std::size_t acquireAligned(const std::uint8_t *&data, std::size_t maxSectors, std::size_t granule);
    // Gives back the run of the last acquire(), so that its room can be
    // refilled. Harmless without one.
    virtual void release() {}
    // Stops the stream from either end; pending and later reads return 0.
    virtual void cancel() = 0;

    virtual Status status() const = 0;
    virtual std::string errorText() const = 0;
    // Engine error code of a failure (errc), 0 otherwise.
    virtual int errorCode() const = 0;
    // How full the stream's buffer is, 0..100, for progress displays; a
    // stream without a buffer reads as full.
    virtual int fillPercent() const { return 100; }

private:
    struct PageFree {
        void operator()(std::uint8_t *p) const;
    };
    // acquire()'s buffer for streams without one, page-aligned so that its
    // runs can be written past the page cache.
    std::unique_ptr<std::uint8_t[], PageFree> m_acquired;
    std::size_t m_acquiredBytes = 0;
    std::uint64_t m_acquiredSectors = 0; // sectors acquire() delivered so far
};

} // namespace corvanth::engine
