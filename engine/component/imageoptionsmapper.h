#pragma once
// Turns the component's option objects and project type into the layout
// engine's ImageOptions.

#include <cstdint>
#include <optional>

#include "engine/component/sdkoptions.h"
#include "engine/layout/imageoptions.h"

struct ImageOptionsMapper {
    // Null for project types that are not file-system images (audio, CUE, raw, none).
    static std::optional<corvanth::engine::ImageOptions> map(TProjectType type, const TBurningOptions &options,
                                                             const TISOInfo &iso, const TUDFOptions &udf,
                                                             const TBootInfo &boot, std::uint64_t sessionStartLba);
};
