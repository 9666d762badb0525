#pragma once

#include <memory>

#include "engine/layout/layoutwriter.h"

// The end of a UDF volume, after the file data: the mirror of the metadata
// file (2.50 and later), or the virtual allocation table and its file entry
// as the session's very last block (virtual partition); otherwise the
// closing anchors at N-256 and N, N being the image's last block.
namespace corvanth::engine::udf {

class UdfVolume;

class UdfTrailWriter : public LayoutWriter {
public:
    explicit UdfTrailWriter(std::shared_ptr<UdfVolume> volume);

    const char* name() const override { return "UDF trail"; }
    Result<void> computeBlocks(LayoutContext& ctx) override;
    Result<void> writeData(LayoutContext& ctx, SectorWriter& out) override;

private:
    Result<void> writeVat(SectorWriter& out);

    std::shared_ptr<UdfVolume> m_volume;
    std::uint64_t m_first = 0;
    std::uint64_t m_mirror = 0;
    std::uint64_t m_anchors[2] = { 0, 0 };
    std::uint64_t m_end = 0;
    std::uint32_t m_vatBytes = 0;
};

} // namespace corvanth::engine::udf
