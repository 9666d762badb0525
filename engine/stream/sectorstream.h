#pragma once
// An image as a pull stream of 2048-byte sectors. One consumer thread calls
// read(); cancel() may be called from any thread. The stream owns its producer
// (usually a thread running the layout's second pass into a bounded buffer)
// and stops it when canceled or destroyed.

#include <cstddef>
#include <cstdint>
#include <string>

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
    // Stops the stream from either end; pending and later reads return 0.
    virtual void cancel() = 0;

    virtual Status status() const = 0;
    virtual std::string errorText() const = 0;
    // Engine error code of a failure (errc), 0 otherwise.
    virtual int errorCode() const = 0;
    // How full the stream's buffer is, 0..100, for progress displays; a
    // stream without a buffer reads as full.
    virtual int fillPercent() const { return 100; }
};

} // namespace corvanth::engine
