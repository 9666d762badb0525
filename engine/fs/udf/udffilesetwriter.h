#pragma once

#include <memory>

#include "engine/layout/layoutwriter.h"

// The UDF file system proper: the file set descriptor, file entries and
// folders' file identifiers. In the physical (or sparable) partition they
// follow the cursor; with a metadata partition (2.50 and later) they form the
// metadata file, preceded by the entries of that file and of its mirror; with
// a virtual partition they are the first virtual blocks, mapped by the VAT.
namespace corvanth::engine::udf {

class UdfVolume;

class UdfFileSetWriter : public LayoutWriter {
public:
    explicit UdfFileSetWriter(std::shared_ptr<UdfVolume> volume);

    const char* name() const override { return "UDF file set"; }
    Result<void> computeBlocks(LayoutContext& ctx) override;
    Result<void> writeData(LayoutContext& ctx, SectorWriter& out) override;

private:
    std::shared_ptr<UdfVolume> m_volume;
    std::uint64_t m_first = 0;
    std::uint64_t m_structures = 0; // absolute block of the file set descriptor
    std::uint32_t m_blocks = 0;     // blocks of structures, padding included
};

} // namespace corvanth::engine::udf
