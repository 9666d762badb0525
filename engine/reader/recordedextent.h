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

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

// The first block past everything the session's file systems record
// (absolute, in 2048-byte blocks); 0 when they record nothing.
std::uint64_t recordedVolumeEnd(BlockSource &source, std::uint64_t sessionStart = 0);

} // namespace corvanth::engine
