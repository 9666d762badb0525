#pragma once
// The writers of one image in layout order, grouped by stage. The builder
// fills the stages per ImageOptions; a file-system module adds its writers to
// the stage where its structures belong. Layout order is the stage order,
// then the order of addition inside a stage; the engine itself places the
// system area (16 blocks) and the volume descriptors before the first stage.

#include <memory>
#include <vector>

#include "engine/layout/layoutwriter.h"

namespace corvanth::engine {

struct WriterPlan {
    // Right after the descriptor area: e.g. UDF's volume descriptor sequences
    // and its anchor at session start + 256.
    std::vector<std::unique_ptr<LayoutWriter>> volumeStructures;
    // Directory trees, path tables, file sets, boot catalogue.
    std::vector<std::unique_ptr<LayoutWriter>> metadata;
    // The shared file data (FileDataWriter), then boot images if any.
    std::vector<std::unique_ptr<LayoutWriter>> fileData;
    // After the file data: e.g. UDF's reserve sequence and closing anchor.
    std::vector<std::unique_ptr<LayoutWriter>> trailing;

    // All writers in layout order (non-owning).
    std::vector<LayoutWriter *> ordered() const
    {
        std::vector<LayoutWriter *> all;
        for (const auto *stage : {&volumeStructures, &metadata, &fileData, &trailing})
            for (const auto &w : *stage)
                all.push_back(w.get());
        return all;
    }
};

} // namespace corvanth::engine
