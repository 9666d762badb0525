#pragma once
// One entry of a file-system tree as a reader found it on a medium: plain
// data, names decoded to UTF-8, dates as recorded (no time-zone shift).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/civildatetime.h"
#include "engine/stream/blocksource.h"

namespace corvanth::engine {

struct FsNode {
    std::string name; // without ISO 9660 version suffix
    bool isDir = false;
    bool hidden = false;
    std::uint64_t size = 0;       // bytes (64-bit: multi-extent files summed)
    CivilDateTime recorded;       // the date in the entry, as recorded
    std::vector<Extent> extents;  // file data on the source (absolute LBAs)
    std::vector<FsNode> children; // folders only, in recorded order

    // Child by exact name, or null.
    const FsNode *child(const std::string &childName) const
    {
        for (const auto &c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
};

} // namespace corvanth::engine
