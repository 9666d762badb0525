#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fs/udf/udfrevision.h"
#include "engine/fs/udf/udftime.h"

// Byte layouts of the UDF volume and file descriptors. Each builder fills a
// zeroed buffer and finishes its tag; callers decide where the descriptor
// goes. Offsets follow ECMA-167 (3rd edition) as profiled by OSTA UDF.
namespace corvanth::engine::udf {

constexpr uint32_t blockSize = 2048;
using Block = std::array<uint8_t, blockSize>;

// Allocation descriptor extent types (top two bits of the length field).
enum class ExtentType : uint32_t {
    Recorded = 0,
    Allocated = 1,         // allocated but not recorded: reads as zeros
    NotAllocated = 2,      // a hole: reads as zeros
    NextExtent = 3,
};

struct LongAd {
    uint32_t length = 0; // bytes, without the type bits
    ExtentType type = ExtentType::Recorded;
    uint32_t block = 0;
    uint16_t partition = 0;
    // Implementation use of a long_ad inside a file identifier: from UDF 2.00
    // on it carries the low 32 bits of the file's unique id.
    uint32_t uniqueId = 0;
};

struct ShortAd {
    uint32_t length = 0;
    ExtentType type = ExtentType::Recorded;
    uint32_t block = 0;
};

void putLongAd(std::span<uint8_t> b, size_t off, const LongAd& ad, bool withUniqueId = false);
LongAd getLongAd(std::span<const uint8_t> b, size_t off);
void putShortAd(std::span<uint8_t> b, size_t off, const ShortAd& ad);
ShortAd getShortAd(std::span<const uint8_t> b, size_t off);
void putExtentAd(std::span<uint8_t> b, size_t off, uint32_t length, uint32_t location);

// Entity identifiers (regid). The suffix forms differ: domain ids carry the
// revision and domain flags, UDF ids the revision and the OS, implementation
// ids the OS.
void putDomainId(std::span<uint8_t> b, size_t off, uint16_t revision);
void putUdfId(std::span<uint8_t> b, size_t off, std::string_view ident, uint16_t revision);
void putImplementationId(std::span<uint8_t> b, size_t off);
void putPlainId(std::span<uint8_t> b, size_t off, std::string_view ident);
std::string regIdText(std::span<const uint8_t> b, size_t off);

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

void buildFileSet(Block& b, uint32_t location, const RevisionTraits& rt, const VolumeText& text,
                  const LongAd& root);

// File types of the ICB tag.
enum FileType : uint8_t {
    ftUnspecified = 0,
    ftDirectory = 4,
    ftRegular = 5,
    ftVat20 = 248,
    ftMetadata = 250,
    ftMetadataMirror = 251,
    ftMetadataBitmap = 252,
};

struct FileEntryInfo {
    uint8_t fileType = ftRegular;
    uint64_t informationLength = 0;
    uint64_t blocksRecorded = 0;
    uint16_t linkCount = 1;
    uint64_t uniqueId = 0;
    UdfTime created;
    UdfTime modified;
    UdfTime accessed;
    bool longAds = false; // allocation descriptors are long_ad (else short_ad)
    // Allocation descriptors, already encoded (8 or 16 bytes each).
    std::vector<uint8_t> allocation;
};

// A file entry (tag 261) or, when rt.extendedEntries, an extended file entry
// (tag 266). Returns false when the allocation descriptors do not fit a block.
bool buildFileEntry(Block& b, uint32_t location, const RevisionTraits& rt,
                    const FileEntryInfo& info);

// File characteristics of a file identifier.
enum : uint8_t {
    fcHidden = 0x01,
    fcDirectory = 0x02,
    fcDeleted = 0x04,
    fcParent = 0x08,
};

// Encoded length of a file identifier descriptor with `nameBytes` bytes of
// compressed name (multiple of 4).
constexpr uint32_t fileIdentifierSize(uint32_t nameBytes) { return (38 + nameBytes + 3) & ~3u; }

// Appends a file identifier descriptor to `out`. `location` is the partition
// block where the descriptor starts.
void appendFileIdentifier(std::vector<uint8_t>& out, uint32_t location, const RevisionTraits& rt,
                          uint8_t characteristics, const LongAd& icb,
                          const std::vector<uint8_t>& name);

} // namespace corvanth::engine::udf
