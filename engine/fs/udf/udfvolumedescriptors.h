#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/udf/udfdescriptors.h"
#include "engine/fs/udf/udfrevision.h"
#include "engine/fs/udf/udftime.h"

// The volume structures: recognition sequence, anchor, the descriptors of the
// volume descriptor sequence with their partition maps, and the logical
// volume integrity descriptor. Each builder fills a zeroed block and
// finishes its tag; the location is the block's absolute address.
namespace corvanth::engine::udf {

// Volume recognition: one 2048-byte structure ("BEA01", "NSR02", "NSR03", "TEA01").
void buildVolumeStructure(Block& b, std::string_view ident);

struct VolumeText {
    std::u16string label;        // logical volume, volume and file set identifier
    std::u16string volumeSetId;  // starts with a unique 16-character hex stamp
    UdfTime recorded;
};

void buildAnchor(Block& b, uint32_t location, uint16_t tagVersion, uint32_t mainVds,
                 uint32_t reserveVds, uint32_t vdsLength);
void buildPrimaryVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text);
void buildImplementationUse(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                            const VolumeText& text);
// accessType: 1 read-only, 2 write-once, 3 rewritable, 4 overwritable.
void buildPartition(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                    uint32_t start, uint32_t length, uint32_t accessType);
void buildUnallocatedSpace(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq);
void buildTerminating(Block& b, uint32_t location, uint16_t tagVersion);

// The partition maps of a logical volume, already encoded.
std::vector<uint8_t> physicalMap();
std::vector<uint8_t> virtualMap(uint16_t revision);
std::vector<uint8_t> sparableMap(uint16_t revision, uint16_t packetLength,
                                 const std::vector<uint32_t>& tableLocations, uint32_t tableSize);
std::vector<uint8_t> metadataMap(uint16_t revision, uint32_t fileLocation, uint32_t mirrorLocation,
                                 uint32_t allocationUnit, uint16_t alignmentUnit, bool duplicated);

void buildLogicalVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text, const LongAd& fileSet,
                        const std::vector<std::vector<uint8_t>>& maps, uint32_t integrityStart,
                        uint32_t integrityLength);

struct IntegrityInfo {
    uint64_t nextUniqueId = 16;
    std::vector<uint32_t> freeSpace; // one per partition map
    std::vector<uint32_t> size;      // one per partition map
    uint32_t files = 0;
    uint32_t directories = 0;
    uint16_t minRead = 0x0102;
    uint16_t minWrite = 0x0102;
    uint16_t maxWrite = 0x0102;
    UdfTime recorded;
};
void buildLogicalVolumeIntegrity(Block& b, uint32_t location, const RevisionTraits& rt,
                                 const IntegrityInfo& info);

} // namespace corvanth::engine::udf
