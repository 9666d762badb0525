#pragma once

#include <cstdint>

#include "engine/base/result.h"

// Writes the file system structures of a UDF volume: the file set
// descriptor and its terminator, then every file entry and folder's file
// identifiers in the tree's block order, zero-padded to `totalBlocks`. The
// file set writer calls it once; with a metadata partition the trailing
// writer calls it again for the mirror, which must be the same bytes.
namespace corvanth::engine {
class LayoutContext;
class SectorWriter;
}

namespace corvanth::engine::udf {

class UdfVolume;

Result<void> writeFileSystemStructures(const UdfVolume& volume, LayoutContext& ctx,
                                       SectorWriter& out, uint32_t totalBlocks);

} // namespace corvanth::engine::udf
