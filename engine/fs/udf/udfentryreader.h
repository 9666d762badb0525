#pragma once

#include <cstdint>
#include <vector>

#include "engine/fs/udf/udftime.h"

namespace corvanth::engine::udf {

class UdfVolumeMap;

// Reads a (extended) file entry's allocation: its extents relative to
// partition `ref` (short_ads take the entry's own partition), following
// allocation extent descriptors; embedded data goes to `embedded`.
struct EntryInfo {
    uint8_t fileType = 0;
    uint64_t size = 0;
    UdfTime modified;
    struct Piece {
        uint16_t partition;
        uint32_t block;
        uint32_t bytes;
        bool recorded; // false: a hole that reads as zeros
    };
    std::vector<Piece> pieces;
    bool isEmbedded = false;
    std::vector<uint8_t> embedded;
    uint32_t chainBlocks = 0; // allocation extent descriptors read
};
bool readEntry(const UdfVolumeMap& map, uint16_t ref, uint32_t block, EntryInfo& out);

} // namespace corvanth::engine::udf
