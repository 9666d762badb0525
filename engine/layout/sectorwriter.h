#pragma once
// The checked output of a layout's second pass: writers put their blocks here
// in layout order. It knows the absolute block it is at, refuses to go past
// the computed image end, and batches small writes for the sink. Used by the
// producer thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/result.h"
#include "engine/stream/sectorsink.h"

namespace corvanth::engine {

class SectorWriter {
public:
    SectorWriter(SectorSink &sink, std::uint64_t firstLba, std::uint64_t endLba);

    std::uint64_t position() const { return m_position; }
    std::uint64_t end() const { return m_end; }

    // Whole blocks (count * 2048 bytes).
    Result<void> write(const std::uint8_t *data, std::uint64_t count);
    // Bytes, padded with zeros to the next block boundary when pad is set; a
    // partial block is held until more bytes or the pad arrive.
    Result<void> writeBytes(const std::uint8_t *data, std::size_t len);
    Result<void> padToBlock();
    // Writes bytes produced by fill(dst, len) (which must fill len bytes) and
    // pads the last block with zeros; fills the sink's buffer in place when
    // it offers room, so that file data is copied once.
    using Fill = std::function<Result<void>(std::uint8_t *dst, std::size_t len)>;
    Result<void> writeStream(std::uint64_t bytes, const Fill &fill);
    // Room for count whole blocks at the current position, zero-filled, for
    // the caller to fill in place before its next call on this writer; the
    // blocks count as written. Saves a copy per block for writers that emit
    // many single-block descriptors.
    Result<std::uint8_t *> appendBlocks(std::uint64_t count);
    // Zero blocks up to lba (exclusive).
    Result<void> zeroTo(std::uint64_t lba);
    // Checks that the writer is at lba (a writer about to write its block lba).
    Result<void> expectAt(std::uint64_t lba) const;
    // Sends what is batched or filled in place to the sink.
    Result<void> flush();

private:
    Result<void> put(const std::uint8_t *data, std::size_t bytes);
    Result<void> flushBatch();
    // Hands the sink what was filled in its room; before anything else is
    // sent, which would land in the same room.
    Result<void> commitRoom();

    SectorSink &m_sink;
    std::uint64_t m_position; // next block to be completed
    std::uint64_t m_end;
    std::vector<std::uint8_t> m_batch;
    std::size_t m_partial = 0; // bytes of an unfinished block at the batch end
    // The sink's room that writeStream() fills, kept from one stream to the
    // next: many small files share one reserve and one commit.
    std::uint8_t *m_room = nullptr;
    std::size_t m_roomGranted = 0;
    std::size_t m_roomUsed = 0;
};

} // namespace corvanth::engine
