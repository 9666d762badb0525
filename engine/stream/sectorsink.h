#pragma once
// Where the image producer puts sectors. Used by one producer thread.

#include <cstddef>
#include <cstdint>

namespace corvanth::engine {

class SectorSink {
public:
    virtual ~SectorSink() = default;
    // Writes count sectors of 2048 bytes. Blocks while the consumer is behind.
    // False when the consumer has gone (canceled); the producer must stop.
    virtual bool writeSectors(const std::uint8_t *data, std::size_t count) = 0;

    // Optional zero-copy path: room for up to maxSectors sectors that the
    // producer fills in place, then hands over with commit(). Returns null
    // (granted 0) when the sink has no such room or the consumer has gone.
    virtual std::uint8_t *reserve(std::size_t maxSectors, std::size_t &granted)
    {
        (void)maxSectors;
        granted = 0;
        return nullptr;
    }
    // Hands over sectors filled after reserve() (at most the granted count).
    virtual bool commit(std::size_t sectors)
    {
        (void)sectors;
        return false;
    }
};

} // namespace corvanth::engine
