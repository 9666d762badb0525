#pragma once
// Adds a folder of the host file system to a project: every sub-folder and
// regular file, names as they are on disk, dates from the host (modification
// time, as UTC), contents streamed from the files when an image is written.
// Symbolic links are followed; a link that leads nowhere, a circle of links
// and a link back to a folder being walked are left out, as the programs
// leave them out; other special files are skipped. Runs on the caller's
// thread; the tree is not thread-safe.

#include <string>

#include "engine/project/projecttree.h"

namespace corvanth::engine {

// Adds the contents of hostFolder (not the folder itself) below
// destinationFolder. Stops at the first error.
Result<void> addHostFolder(ProjectTree &tree, const std::string &hostFolder, const std::string &destinationFolder);

} // namespace corvanth::engine
