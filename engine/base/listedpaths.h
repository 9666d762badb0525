#pragma once
// Paths as playlists and cue sheets list their files, written on this
// system or on Windows. Plain functions; any thread.

#include <string>

namespace corvanth::engine {

// The regular file that the relative `entry` of a list in `folder` names:
// folder/entry when that is one; else, for an entry that separates its
// folders with backslashes as lists written on Windows do, the same path
// with slashes when that is one; empty when neither is. An empty folder is
// the current one.
std::string listedFile(const std::string &folder, const std::string &entry);

} // namespace corvanth::engine
