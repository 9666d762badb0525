/*
 * Checks and batches the second pass's output on its way to the sink: it counts the absolute block
 * reached and refuses any write past the end it was built with. Small block writes, bytes and zero
 * fills collect in one batch, handed over in whole blocks once it holds 256 KiB. Large block runs
 * go straight to the sink, and writeStream() fills room the sink reserves, keeping that room open
 * across streams. Before each kind of write the open room is committed or the batch sent, so
 * sectors reach the sink in write order.
 */
#include "engine/layout/sectorwriter.h"

#include <cstring>

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

namespace {
constexpr std::size_t kBatchBytes = 256 * 1024;
const std::uint8_t kZeros[kBlockSize] = {};
} // namespace

SectorWriter::SectorWriter(SectorSink &sink, std::uint64_t firstLba, std::uint64_t endLba)
    : m_sink(sink), m_position(firstLba), m_end(endLba)
{
    // One batch plus one block: a batch under the flush threshold grows by appendBlocks(1) without
    // reallocating.
    m_batch.reserve(kBatchBytes + kBlockSize);
}

Result<void> SectorWriter::flush()
{
    if (auto r = commitRoom(); !r)
        return r;
    return flushBatch();
}

Result<void> SectorWriter::flushBatch()
{
    // The batch is whole blocks followed by m_partial loose bytes; only the whole blocks go to the
    // sink, and the loose bytes move to the front to be completed later.
    const std::size_t whole = m_batch.size() - m_partial;
    if (whole == 0)
        return {};
    if (!m_sink.writeSectors(m_batch.data(), whole / kBlockSize))
        return makeError(errc::Canceled, "canceled");
    m_batch.erase(m_batch.begin(), m_batch.begin() + static_cast<std::ptrdiff_t>(whole));
    return {};
}

Result<void> SectorWriter::commitRoom()
{
    const std::size_t used = m_roomUsed;
    // State is cleared before the commit, so a failed commit also drops the room, and a room
    // reserved but never filled is dropped with no commit at all.
    m_room = nullptr;
    m_roomGranted = m_roomUsed = 0;
    if (used > 0 && !m_sink.commit(used))
        return makeError(errc::Canceled, "canceled");
    return {};
}

Result<void> SectorWriter::put(const std::uint8_t *data, std::size_t bytes)
{
    const std::size_t before = m_partial + bytes;
    // The unfinished block counts as taken: at position 100 with 10 loose bytes, 2040 more make
    // 2050, which needs blocks 100 and 101, so the limit is checked against 102; afterwards the
    // position is 101 with 2 bytes loose.
    const std::uint64_t blocksAfter = m_position + (before + kBlockSize - 1) / kBlockSize;
    if (blocksAfter > m_end)
        return makeError(errc::LayoutMismatch, "layout: a writer went past the computed image end");
    // Committing the room first puts data streamed in place ahead of these bytes.
    if (auto r = commitRoom(); !r)
        return r;
    m_batch.insert(m_batch.end(), data, data + bytes);
    m_position += before / kBlockSize;
    m_partial = before % kBlockSize;
    if (m_batch.size() >= kBatchBytes)
        return flushBatch();
    return {};
}

Result<void> SectorWriter::write(const std::uint8_t *data, std::uint64_t count)
{
    if (m_partial != 0)
        return makeError(errc::LayoutMismatch, "layout: block write inside a partial block");
    if (m_position + count > m_end)
        return makeError(errc::LayoutMismatch, "layout: a writer went past the computed image end");
    // Large runs (file data) bypass the batch.
    if (count * kBlockSize >= kBatchBytes / 2) {
        // From 64 blocks up; flushing first keeps the room and the batch ahead of this run.
        if (auto r = flush(); !r)
            return r;
        if (!m_sink.writeSectors(data, count))
            return makeError(errc::Canceled, "canceled");
        m_position += count;
        return {};
    }
    return put(data, static_cast<std::size_t>(count * kBlockSize));
}

Result<std::uint8_t *> SectorWriter::appendBlocks(std::uint64_t count)
{
    if (m_partial != 0)
        return makeError(errc::LayoutMismatch, "layout: block write inside a partial block");
    if (m_position + count > m_end)
        return makeError(errc::LayoutMismatch, "layout: a writer went past the computed image end");
    // A full batch goes first, so that the new blocks stay in place until
    // the caller's next call.
    if (auto r = commitRoom(); !r)
        return r.error();
    if (m_batch.size() >= kBatchBytes)
        if (auto r = flushBatch(); !r)
            return r.error();
    const std::size_t at = m_batch.size();
    // resize() zero-fills the new bytes; the pointer holds only until the next call, which may
    // flush, erase or grow the batch.
    m_batch.resize(at + static_cast<std::size_t>(count * kBlockSize));
    m_position += count;
    return m_batch.data() + at;
}

Result<void> SectorWriter::writeStream(std::uint64_t bytes, const Fill &fill)
{
    if (m_partial != 0)
        return makeError(errc::LayoutMismatch, "layout: stream write inside a partial block");
    const std::uint64_t blocks = (bytes + kBlockSize - 1) / kBlockSize;
    if (m_position + blocks > m_end)
        return makeError(errc::LayoutMismatch, "layout: a writer went past the computed image end");
    // The batch goes out before any room is reserved, so earlier small writes precede the stream.
    if (auto r = flushBatch(); !r)
        return r;
    constexpr std::size_t kMaxRun = 512; // sectors per fill
    std::vector<std::uint8_t> own;
    std::uint64_t left = bytes;
    while (left > 0) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>((left + kBlockSize - 1) / kBlockSize, kMaxRun));
        // Also true at the start (0 == 0) and after a refused reserve, so a sink without room is
        // asked again for each run of up to 512 blocks.
        if (m_roomUsed == m_roomGranted) {
            if (auto r = commitRoom(); !r)
                return r;
            // Room for more than this stream: the next ones fill the rest.
            m_room = m_sink.reserve(kMaxRun, m_roomGranted);
            if (!m_room)
                m_roomGranted = 0;
        }
        const bool inPlace = m_room != nullptr;
        std::uint8_t *dst = nullptr;
        std::size_t granted = want;
        if (inPlace) {
            dst = m_room + m_roomUsed * kBlockSize;
            // With 5000 bytes left and 2 blocks of room: granted 2, len 4096, used 2; the next
            // turn reserves new room and writes the last 904 bytes and 1144 zeros as one block.
            granted = std::min(want, m_roomGranted - m_roomUsed);
        } else {
            own.resize(want * kBlockSize);
            dst = own.data();
        }
        const std::size_t len = std::size_t(std::min<std::uint64_t>(left, granted * kBlockSize));
        if (auto r = fill(dst, len); !r)
            return r;
        std::memset(dst + len, 0, granted * kBlockSize - len);
        const std::size_t used = (len + kBlockSize - 1) / kBlockSize;
        if (inPlace)
            m_roomUsed += used;
        else if (!m_sink.writeSectors(dst, used))
            return makeError(errc::Canceled, "canceled");
        m_position += used;
        left -= len;
    }
    return {};
}

Result<void> SectorWriter::writeBytes(const std::uint8_t *data, std::size_t len) { return put(data, len); }

Result<void> SectorWriter::padToBlock()
{
    if (m_partial == 0)
        return {};
    // With 10 loose bytes this adds 2038 zeros, completing the block and advancing the position by
    // one.
    return put(kZeros, kBlockSize - m_partial);
}

Result<void> SectorWriter::zeroTo(std::uint64_t lba)
{
    if (m_partial != 0)
        return makeError(errc::LayoutMismatch, "layout: zero fill inside a partial block");
    if (lba < m_position)
        return makeError(errc::LayoutMismatch, "layout: zero fill backwards");
    // Zero blocks go through put() one at a time, so they batch like other small writes; lba equal
    // to the position writes nothing.
    while (m_position < lba)
        if (auto r = put(kZeros, kBlockSize); !r)
            return r;
    return {};
}

Result<void> SectorWriter::expectAt(std::uint64_t lba) const
{
    // A writer in the middle of a block fails too, since its next whole block cannot start at lba.
    if (m_partial != 0 || m_position != lba)
        return makeError(errc::LayoutMismatch, "layout: writer expected at block " + std::to_string(lba) +
                                                   " but output is at " + std::to_string(m_position));
    return {};
}

} // namespace corvanth::engine
