#pragma once
// Places and writes the bytes of every new file of the project, once, for all
// file-system trees. Pass 1 orders the files (project order, then a stable
// sort by the arrangement predicate: by default higher userParam first) and
// records one contiguous extent per file in ctx.files() (where
// ImageOptions::placeFile asks, else right after the file before); imported
// files keep their recorded extents and are not written again. Pass 2 streams
// each file through its ContentStream straight into the sink's buffer.
// Layout/producer thread only.

#include <vector>

#include "engine/layout/layoutwriter.h"

namespace corvanth::engine {

class ProjectNode;

class FileDataWriter : public LayoutWriter {
public:
    const char *name() const override { return "file data"; }
    Result<void> computeBlocks(LayoutContext &ctx) override;
    Result<void> writeData(LayoutContext &ctx, SectorWriter &out) override;

    // The files in the order their data is written (after pass 1).
    const std::vector<const ProjectNode *> &order() const { return m_order; }

private:
    std::vector<const ProjectNode *> m_order;
    std::uint64_t m_first = 0;
    std::uint64_t m_blocks = 0;
};

} // namespace corvanth::engine
