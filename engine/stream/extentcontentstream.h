#pragma once
// A ContentStream over file extents on a BlockSource: how files imported from
// an earlier session, or listed by a reader, are read back. The source must
// outlive the stream (shared ownership). One thread at a time.

#include <memory>
#include <vector>

#include "engine/stream/blocksource.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine {

class ExtentContentStream : public ContentStream {
public:
    ExtentContentStream(std::shared_ptr<BlockSource> source, std::vector<Extent> extents);

    Result<void> open() override;
    Result<std::size_t> read(std::uint8_t *buf, std::size_t len) override;
    std::uint64_t size() const override { return m_size; }
    void close() override {}

private:
    std::shared_ptr<BlockSource> m_source;
    std::vector<Extent> m_extents;
    std::uint64_t m_size = 0;
    std::size_t m_extent = 0;       // current extent
    std::uint64_t m_offset = 0;     // bytes done within it
    std::vector<std::uint8_t> m_block;
};

} // namespace corvanth::engine
