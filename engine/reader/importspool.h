#pragma once
// Keeps the data of imported files that a new session would overwrite.
// Overwritable media are rewritten from their start, so an imported file
// whose extents lie at or after the new session's start would be read back
// from sectors the session is writing. Those files' bytes are first copied
// into one unlinked temporary file (each at a block boundary) and the files
// then read from there and written anew. Long for big sessions: the copy
// reports progress and stops on cancel (errc::Canceled; the project is then
// unchanged). Caller's thread; the tree is not thread-safe.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/canceltoken.h"
#include "engine/base/result.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine {

// bytesDone of bytesTotal are copied; called after every chunk.
using SpoolProgress = std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// folder: where the temporary file is made (it never shows a name there).
Result<void> spoolImportedDataFrom(ProjectTree &tree, std::int64_t startLba, const std::string &folder,
                                   CancelToken cancel = {}, const SpoolProgress &progress = {});

} // namespace corvanth::engine
