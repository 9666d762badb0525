#pragma once
// Brings the tree of an earlier session into a project, so that the next
// session's file systems list the old files next to the new ones: folders
// are created (existing ones kept), files are added as imported nodes whose
// data stays where it is on the medium (their extents on source). Names,
// sizes, hidden flags and dates come as recorded. Caller's thread; the tree
// is not thread-safe.

#include <memory>
#include <string>

#include "engine/project/projecttree.h"
#include "engine/fs/common/fsnode.h"

namespace corvanth::engine {

// Adds root's children below destinationFolder ("\" for the whole session).
Result<void> importSessionTree(ProjectTree &tree, const FsNode &root, std::shared_ptr<BlockSource> source,
                               const std::string &destinationFolder = "\\");

} // namespace corvanth::engine
