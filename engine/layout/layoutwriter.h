#pragma once
// One writer of the layout engine: a file-system structure (ISO 9660 tree,
// Joliet tree, UDF volume, boot catalogue) or the shared file data. Each
// writer keeps its own low-level tree and positions as members.
//
// The engine drives every writer of an image in one thread:
//  pass 1  computeBlocks(ctx): build the writer's tree from ctx.tree(), take
//          blocks from ctx.cursor() in layout order, remember the extents.
//          Volume descriptors are placed by the engine (see descriptorCount()).
//  pass 2  writeDescriptors(ctx, out) for every writer, in descriptor order,
//          then writeData(ctx, out) for every writer, in layout order. Each
//          writer writes exactly the blocks it took, at the addresses it
//          took them (out.position() tells where it is; zero-fill gaps).
// File extents of the shared data area are valid in pass 2 only
// (ctx.files()). A writer object builds one image and is then dropped.

#include <cstdint>

#include "engine/base/result.h"

namespace corvanth::engine {

class LayoutContext;
class SectorWriter;

class LayoutWriter {
public:
    // Where this writer's volume descriptors sit in the session's descriptor
    // area, which starts at block 16: the ISO 9660 set (primary, boot record,
    // supplementary) ends with a terminator the engine writes; the UDF volume
    // recognition sequence follows it.
    enum class DescriptorArea { IsoSet, AfterTerminator };

    virtual ~LayoutWriter() = default;

    virtual const char *name() const = 0;

    virtual std::uint32_t descriptorCount() const { return 0; }
    virtual DescriptorArea descriptorArea() const { return DescriptorArea::IsoSet; }
    // Order inside the area (lower first; the primary descriptor uses 0, a boot
    // record 10, Joliet 20, UDF's recognition sequence 0 of AfterTerminator).
    virtual int descriptorOrder() const { return 50; }

    virtual Result<void> computeBlocks(LayoutContext &ctx) = 0;
    // Exactly descriptorCount() blocks.
    virtual Result<void> writeDescriptors(LayoutContext &ctx, SectorWriter &out)
    {
        (void)ctx;
        (void)out;
        return {};
    }
    virtual Result<void> writeData(LayoutContext &ctx, SectorWriter &out) = 0;
};

} // namespace corvanth::engine
