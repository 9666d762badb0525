/*
 * Reads a file back from the blocks listed in its extents, taking one extent after another, as a
 * sequential stream. The size is the sum of the extents' byte counts and is fixed at construction.
 * open() rewinds to the first extent and allocates the one-block buffer. read() first steps past
 * used-up extents, then either copies whole blocks straight into the caller's buffer or copies
 * part of a single block through that buffer.
 */
#include "engine/stream/extentcontentstream.h"

#include <algorithm>
#include <cstring>

namespace corvanth::engine {

ExtentContentStream::ExtentContentStream(std::shared_ptr<BlockSource> source, std::vector<Extent> extents)
    : m_source(std::move(source)), m_extents(std::move(extents))
{
    for (const auto &e : m_extents)
        m_size += e.bytes;
}

Result<void> ExtentContentStream::open()
{
    m_extent = 0;
    m_offset = 0;
    m_block.resize(kBlockSize);
    return {};
}

Result<std::size_t> ExtentContentStream::read(std::uint8_t *buf, std::size_t len)
{
    // This loop also skips extents of zero bytes, so an empty extent never causes a block read.
    while (m_extent < m_extents.size() && m_offset >= m_extents[m_extent].bytes) {
        ++m_extent;
        m_offset = 0;
    }
    if (m_extent >= m_extents.size() || len == 0)
        return std::size_t(0);
    const Extent &e = m_extents[m_extent];
    // Example: m_offset 5000 in an extent at lba 100 gives block 102 and an inBlock of 904.
    const std::uint64_t lba = e.lba + m_offset / kBlockSize;
    const std::size_t inBlock = static_cast<std::size_t>(m_offset % kBlockSize);
    const std::uint64_t leftInExtent = e.bytes - m_offset;

    // Whole blocks go straight into the caller's buffer.
    if (inBlock == 0 && len >= kBlockSize && leftInExtent >= kBlockSize) {
        // Each call is capped at 256 blocks. With len 10000 and 6000 bytes left in the extent,
        // min(4, 2, 256) reads 2 blocks.
        const std::uint64_t blocks = std::min<std::uint64_t>({len / kBlockSize, leftInExtent / kBlockSize, 256});
        if (!m_source->readBlocks(lba, static_cast<std::uint32_t>(blocks), buf))
            return makeError(errc::ReadFailed, "cannot read block " + std::to_string(lba));
        m_offset += blocks * kBlockSize;
        return static_cast<std::size_t>(blocks * kBlockSize);
    }
    if (!m_source->readBlock(lba, m_block.data()))
        return makeError(errc::ReadFailed, "cannot read block " + std::to_string(lba));
    // The copy never crosses the end of the block or the extent's valid bytes, so the padding
    // after a file's last byte is never returned.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({len, kBlockSize - inBlock, leftInExtent}));
    std::memcpy(buf, m_block.data() + inBlock, n);
    m_offset += n;
    return n;
}

} // namespace corvanth::engine
