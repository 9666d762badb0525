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
    m_batch.reserve(kBatchBytes + kBlockSize);
}

Result<void> SectorWriter::flush()
{
    const std::size_t whole = m_batch.size() - m_partial;
    if (whole == 0)
        return {};
    if (!m_sink.writeSectors(m_batch.data(), whole / kBlockSize))
        return makeError(errc::Canceled, "canceled");
    m_batch.erase(m_batch.begin(), m_batch.begin() + static_cast<std::ptrdiff_t>(whole));
    return {};
}

Result<void> SectorWriter::put(const std::uint8_t *data, std::size_t bytes)
{
    const std::size_t before = m_partial + bytes;
    const std::uint64_t blocksAfter = m_position + (before + kBlockSize - 1) / kBlockSize;
    if (blocksAfter > m_end)
        return makeError(errc::LayoutMismatch, "layout: a writer went past the computed image end");
    m_batch.insert(m_batch.end(), data, data + bytes);
    m_position += before / kBlockSize;
    m_partial = before % kBlockSize;
    if (m_batch.size() >= kBatchBytes)
        return flush();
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
        if (auto r = flush(); !r)
            return r;
        if (!m_sink.writeSectors(data, count))
            return makeError(errc::Canceled, "canceled");
        m_position += count;
        return {};
    }
    return put(data, static_cast<std::size_t>(count * kBlockSize));
}

Result<void> SectorWriter::writeBytes(const std::uint8_t *data, std::size_t len) { return put(data, len); }

Result<void> SectorWriter::padToBlock()
{
    if (m_partial == 0)
        return {};
    return put(kZeros, kBlockSize - m_partial);
}

Result<void> SectorWriter::zeroTo(std::uint64_t lba)
{
    if (m_partial != 0)
        return makeError(errc::LayoutMismatch, "layout: zero fill inside a partial block");
    if (lba < m_position)
        return makeError(errc::LayoutMismatch, "layout: zero fill backwards");
    while (m_position < lba)
        if (auto r = put(kZeros, kBlockSize); !r)
            return r;
    return {};
}

Result<void> SectorWriter::expectAt(std::uint64_t lba) const
{
    if (m_partial != 0 || m_position != lba)
        return makeError(errc::LayoutMismatch, "layout: writer expected at block " + std::to_string(lba) +
                                                   " but output is at " + std::to_string(m_position));
    return {};
}

} // namespace corvanth::engine
