#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/fs/udf/udfdescriptors.h"
#include "engine/fs/udf/udfrevision.h"
#include "engine/fs/udf/udftime.h"
#include "engine/fs/udf/udfvolumedescriptors.h"

// The file system structures inside a partition: file set descriptor, (extended)
// file entries and file identifiers. Locations are blocks relative to the
// partition that holds the structure.
namespace corvanth::engine::udf {

void buildFileSet(Block& b, uint32_t location, const RevisionTraits& rt, const VolumeText& text,
                  const LongAd& root);

// File types of the ICB tag.
enum FileType : uint8_t {
    ftUnknown = 0,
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
bool buildFileEntry(std::span<uint8_t, blockSize> b, uint32_t location, const RevisionTraits& rt,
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
                          std::span<const uint8_t> name);

} // namespace corvanth::engine::udf
