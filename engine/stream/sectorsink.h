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
};

} // namespace corvanth::engine
