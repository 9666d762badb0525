#pragma once
// How a project is arranged before it is laid out, chosen from the image's
// options: the data as the caller gave it, a DVD-Video disc (VIDEO_TS first,
// its files where the IFOs say) or an AVCHD/BDMV disc (navigation before the
// streams, backups last). A format that records its folders and files in an
// order of its own works on an arranged copy of the project, which the image
// builder keeps for as long as it needs the tree. New arrangements (CD
// tracks) are added here, and the component stays unaware of them.

#include <memory>

#include "engine/base/result.h"
#include "engine/layout/imageoptions.h"
#include "engine/layout/layoutcontext.h"

namespace corvanth::engine {

class ProjectTree;

struct ArrangedImage {
    // The copy to lay out; null: the project as it is.
    std::unique_ptr<ProjectTree> tree;
    ImageOptions options;
    ArrangementOrder order;
};

class ImageArrangement {
public:
    virtual ~ImageArrangement() = default;
    // The project, options and data order as this arrangement writes them.
    virtual Result<ArrangedImage> arrange(const ProjectTree &project, ImageOptions options,
                                          ArrangementOrder order) const = 0;

    // The arrangement the options ask for: DVD-Video for ImageKind::VideoDvd,
    // AVCHD for avchd on an image with UDF, else the data as given.
    static const ImageArrangement &forOptions(const ImageOptions &options);
};

} // namespace corvanth::engine
