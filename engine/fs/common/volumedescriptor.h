#pragma once
// Builds the primary (ISO 9660) and supplementary (Joliet) volume
// descriptors: the same layout, texts already encoded by the caller's tree
// (d-characters or UCS-2) and cut to their fields here.

#include <cstdint>
#include <string>

#include "engine/project/civildatetime.h"

namespace corvanth::engine::iso {

class IsoDirTree;

struct VolumeDescriptorFields {
    bool supplementary = false; // Joliet: type 2 with the UCS-2 level 3 escape
    // Encoded texts; each is cut to its field (and to whole UCS-2 units).
    std::string systemId, volumeId, volumeSetId, publisherId, preparerId, applicationId;
    std::string copyrightFileId, abstractFileId, biblioFileId;
    std::uint64_t volumeSpaceBlocks = 0; // absolute end of the volume
    CivilDateTime created;
};

// Fills out (2048 bytes).
void buildVolumeDescriptor(const VolumeDescriptorFields &f, const IsoDirTree &tree, std::uint8_t *out);

} // namespace corvanth::engine::iso
