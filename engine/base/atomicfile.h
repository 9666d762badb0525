#pragma once
// Replacing a file so that it is never lost: the new bytes go to a file
// beside it, every write, the fsync and the close are checked, and only a
// complete copy is renamed over the old one. On any failure the temporary
// file is removed, the old file stays as it was and the reason is returned.
// Any thread; two writers of one path each write their own temporary file.

#include <string>
#include <string_view>

namespace corvanth::engine {

// True when `bytes` are the whole content of `path` and on disk. On failure
// `error` (when given) holds the system's reason, e.g. "No space left on
// device". A new file gets mode 0666 less the umask; an existing file keeps
// its mode.
bool writeFileAtomically(const std::string &path, std::string_view bytes, std::string *error = nullptr);

// What the temporary files of `path` start with (followed by the writer's
// process id); a killed writer leaves one behind, so the owner of a path can
// clean them up.
std::string atomicTempPrefix(const std::string &path);

// Removes the temporary files of `path` left by writers that have ended;
// never one of a process still running (this one included), which may be
// about to rename it into place.
void removeEndedWritersFiles(const std::string &path);

// True when no process of that id runs any more.
bool processEnded(long pid);

} // namespace corvanth::engine
