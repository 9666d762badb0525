#pragma once

#include <memory>

#include "engine/layout/layoutwriter.h"

// The front of a UDF volume: the volume recognition sequence (in the
// descriptor area, after any ISO 9660 terminator), the main and reserve
// volume descriptor sequences, the integrity sequence, the sparing tables of
// a sparable partition, and the anchor at session start + 256, after which
// the partition begins.
namespace corvanth::engine::udf {

class UdfVolume;

class UdfVolumeWriter : public LayoutWriter {
public:
    explicit UdfVolumeWriter(std::shared_ptr<UdfVolume> volume);

    const char* name() const override { return "UDF volume"; }
    std::uint32_t descriptorCount() const override { return 3; }
    DescriptorArea descriptorArea() const override { return DescriptorArea::AfterTerminator; }
    int descriptorOrder() const override { return 0; }

    Result<void> computeBlocks(LayoutContext& ctx) override;
    Result<void> writeDescriptors(LayoutContext& ctx, SectorWriter& out) override;
    Result<void> writeData(LayoutContext& ctx, SectorWriter& out) override;

private:
    std::shared_ptr<UdfVolume> m_volume;
    std::uint64_t m_first = 0;
    std::uint64_t m_anchor = 0;
    std::uint64_t m_end = 0;
};

} // namespace corvanth::engine::udf
