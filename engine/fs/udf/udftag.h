#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Descriptor tags: every UDF descriptor starts with a 16-byte tag whose
// checksum covers the tag itself and whose CRC covers the descriptor body.
// Readers reject a descriptor whose tag does not verify, so each writer
// finishes its descriptor with finishTag() as the very last step.
namespace corvanth::engine::udf {

enum TagId : uint16_t {
    tagPrimaryVolume = 1,
    tagAnchor = 2,
    tagVolumePointer = 3,
    tagImplementationUse = 4,
    tagPartition = 5,
    tagLogicalVolume = 6,
    tagUnallocatedSpace = 7,
    tagTerminating = 8,
    tagLogicalVolumeIntegrity = 9,
    tagFileSet = 256,
    tagFileIdentifier = 257,
    tagAllocationExtent = 258,
    tagIndirectEntry = 259,
    tagTerminalEntry = 260,
    tagFileEntry = 261,
    tagExtendedAttributeHeader = 262,
    tagUnallocatedSpaceEntry = 263,
    tagSpaceBitmap = 264,
    tagPartitionIntegrity = 265,
    tagExtendedFileEntry = 266,
};

constexpr size_t tagSize = 16;

// CRC-CCITT (polynomial x^16 + x^12 + x^5 + 1, initial value 0), as the
// descriptor tag's CRC field uses it.
uint16_t crcCcitt(std::span<const uint8_t> data);

// Sum of the tag bytes 0-3 and 5-15, modulo 256.
uint8_t tagChecksum(std::span<const uint8_t> tag);

// Writes the tag at the start of `desc`: identifier, version (2 for NSR02
// volumes, 3 for NSR03), serial, location (the descriptor's own block, relative
// to its partition for file-set and file descriptors), and the CRC over
// desc[16 .. desc.size()). Call after the body is complete.
void finishTag(std::span<uint8_t> desc, uint16_t ident, uint16_t version, uint32_t location,
               uint16_t serial = 0);

// Checks a tag as a reader does: checksum, and the CRC over `crcLength`
// bytes of body when that many bytes are available. Returns the tag
// identifier, or 0 when the tag does not verify.
uint16_t verifyTag(std::span<const uint8_t> desc);

// The location field of a verified tag.
uint32_t tagLocation(std::span<const uint8_t> desc);

} // namespace corvanth::engine::udf
