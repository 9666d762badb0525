#pragma once
// How far the file systems of a session say their volume reaches, by their
// own descriptors: the volume space of ISO 9660 (and of a Joliet
// descriptor), and for UDF the anchor at block 256, the volume descriptor
// sequences it points to and the extent of every partition. A source whose
// blocks end before that holds a volume cut short.
//
// The descriptors are untrusted: a bounded number of blocks is read, each
// only where the source has it, and every figure is a 32-bit field summed
// in 64 bits, so nothing wraps. One thread at a time (the source's).
#include <cstdint>
#include <string>

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

// The first block past everything the session's file systems record
// (absolute, in 2048-byte blocks); 0 when they record nothing.
std::uint64_t recordedVolumeEnd(BlockSource &source, std::uint64_t sessionStart = 0);

// A data image file measured against what its file systems record.
struct DataImageExtent {
    // The file opens with the volume descriptors of ISO 9660 or the
    // recognition sequence of UDF.
    bool fileSystem = false;
    // The whole 2048-byte blocks the file holds, and the end its file
    // systems record (0 without a file system): a file that holds fewer
    // is cut short.
    std::uint64_t sectors = 0;
    std::uint64_t recordedSectors = 0;
};
// All zero for a file that cannot be opened.
DataImageExtent dataImageExtent(const std::string &path);

} // namespace corvanth::engine
