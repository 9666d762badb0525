#pragma once
// A copy of a project tree in the order a disc format wants it recorded, with
// the data order that goes with it. Media formats (DVD-Video, AVCHD) need
// their folders in a fixed order in the directory and their files in a fixed
// order on the disc; the project tree keeps the order the caller added
// things in, so the image is built from this copy instead. The copy shares
// the files' content factories and imported extents with the original, which
// the caller may change or drop afterwards. Layout thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/layoutcontext.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine::media {

struct ArrangedProject {
    std::unique_ptr<ProjectTree> tree;
    // Data order for the copy's nodes: the format's own first, then the
    // caller's order (or higher priority first without one).
    ArrangementOrder order;
    // Where the format wants each file's data (ImageOptions::placeFile); may be empty.
    std::function<std::uint64_t(const ProjectNode &file, std::uint64_t firstFree)> placeFile;
};

// The children of a folder in the order to record them.
using ChildOrder = std::function<std::vector<const ProjectNode *>(const ProjectNode &folder)>;
// The name to record for a node.
using NameOf = std::function<std::string(const ProjectNode &node)>;

// Copies every node below the source's root into a new tree.
Result<std::unique_ptr<ProjectTree>> copyProject(const ProjectNode &sourceRoot, const ChildOrder &childOrder,
                                                 const NameOf &nameOf);

// Children of folder in the order given, followed by the rest in their own order.
std::vector<const ProjectNode *> childrenFirst(const ProjectNode &folder, const std::vector<std::string> &firstNames);

// A data order that puts lower ranks first and leaves equal ranks to `then`
// (higher userParam first when empty). rank must be cheap: it is called on
// every comparison.
ArrangementOrder rankedOrder(std::function<int(const ProjectNode &)> rank, ArrangementOrder then);

} // namespace corvanth::engine::media
