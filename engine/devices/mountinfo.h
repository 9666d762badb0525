#pragma once
// Where the system has mounted a drive's disc, from /proc/self/mountinfo.
// The table is read as untrusted text: lines and fields are bounded, octal
// escapes ("\040" for a blank) are decoded only when they are valid, and a
// malformed line is skipped. Plain C++; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace corvanth::engine::mountinfo {

struct Entry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;
    std::string source; // the mounted device ("/dev/sr0"), as the table names it
};

std::vector<Entry> parse(std::string_view table);

// The mount point of a block device (node path; matched by its device
// number when it exists, else by name) in a table; empty when not mounted.
// With several mounts the first one listed counts.
std::string mountPointOf(const std::vector<Entry> &entries, const std::string &devicePath);

// The same in this process's table.
std::string mountPointOf(const std::string &devicePath);

} // namespace corvanth::engine::mountinfo
