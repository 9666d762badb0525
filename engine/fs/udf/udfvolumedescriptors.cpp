/*
 * Encodes the UDF volume structures byte by byte into fixed blocks: the recognition structures,
 * the anchor, the descriptors of a volume descriptor sequence, the partition maps and the
 * integrity descriptor. Each block builder zeroes the whole block, writes its fields at fixed
 * offsets, and then calls finishTag with the descriptor's used length, tag identifier, tag version
 * and absolute location. The tag is therefore finished last, after every field it covers. The map
 * builders return byte vectors that buildLogicalVolume packs after its fixed part.
 */
#include "engine/fs/udf/udfvolumedescriptors.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

void buildVolumeStructure(Block& b, std::string_view ident)
{
    b.fill(0);
    b[0] = 0;
    // Exactly five bytes are copied, so ident must hold at least five characters; byte 0
    // (structure type) stays 0 and byte 6 holds version 1.
    std::memcpy(b.data() + 1, ident.data(), 5);
    b[6] = 1;
}

void buildAnchor(Block& b, uint32_t location, uint16_t tagVersion, uint32_t mainVds,
                 uint32_t reserveVds, uint32_t vdsLength)
{
    b.fill(0);
    // Extent lengths are in bytes: a sequence of vdsLength blocks is recorded as vdsLength times
    // blockSize, e.g. 16 blocks of 2048 bytes give 32768. The main extent sits at 16, the reserve
    // one at 24.
    putExtentAd(b, 16, vdsLength * blockSize, mainVds);
    putExtentAd(b, 24, vdsLength * blockSize, reserveVds);
    finishTag(std::span(b).first(512), tagAnchor, tagVersion, location);
}

void buildPrimaryVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text)
{
    b.fill(0);
    put32(b, 16, seq);
    put32(b, 20, 0);
    putBytes(b, 24, makeDString(text.label, 32));
    // Volume sequence number and maximum volume sequence number, both 1 for a single volume.
    put16(b, 56, 1);
    put16(b, 58, 1);
    put16(b, 60, 2); // interchange level: single volume
    put16(b, 62, 2);
    put32(b, 64, 1); // character set list: CS0
    put32(b, 68, 1);
    putBytes(b, 72, makeDString(text.volumeSetId, 128));
    putBytes(b, 200, ostaCs0CharacterSet());
    putBytes(b, 264, ostaCs0CharacterSet());
    putImplementationId(b, 344); // application identifier
    putTimestamp(b, 376, text.recorded);
    putImplementationId(b, 388);
    finishTag(std::span(b).first(512), tagPrimaryVolume, rt.tagVersion, location);
}

void buildImplementationUse(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                            const VolumeText& text)
{
    b.fill(0);
    put32(b, 16, seq);
    putUdfId(b, 20, "*UDF LV Info", rt.revision);
    putBytes(b, 52, ostaCs0CharacterSet());
    putBytes(b, 116, makeDString(text.label, 128));
    putImplementationId(b, 352);
    finishTag(std::span(b).first(512), tagImplementationUse, rt.tagVersion, location);
}

void buildPartition(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                    uint32_t start, uint32_t length, uint32_t accessType)
{
    b.fill(0);
    put32(b, 16, seq);
    put16(b, 20, 1); // allocated
    put16(b, 22, 0); // partition number
    // The partition contents identifier follows the revision traits: +NSR03 when nsr03 is set,
    // else +NSR02.
    putPlainId(b, 24, rt.nsr03 ? "+NSR03" : "+NSR02");
    // Partition header (contents use): no space tables, the volume is not
    // meant to be allocated from.
    put32(b, 184, accessType);
    put32(b, 188, start);
    put32(b, 192, length);
    putImplementationId(b, 196);
    finishTag(std::span(b).first(512), tagPartition, rt.tagVersion, location);
}

void buildUnallocatedSpace(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq)
{
    b.fill(0);
    put32(b, 16, seq);
    put32(b, 20, 0);
    // Only the first 24 bytes go to finishTag: the tag, the sequence number and a zero count of
    // allocation descriptors, so none follow.
    finishTag(std::span(b).first(24), tagUnallocatedSpace, rt.tagVersion, location);
}

void buildTerminating(Block& b, uint32_t location, uint16_t tagVersion)
{
    b.fill(0);
    finishTag(std::span(b).first(512), tagTerminating, tagVersion, location);
}

std::vector<uint8_t> physicalMap()
{
    std::vector<uint8_t> m(6, 0);
    // Type 1 map, its length of 6 in byte 1.
    m[0] = 1;
    m[1] = 6;
    put16(m, 2, 1); // volume sequence number
    put16(m, 4, 0); // partition number
    return m;
}

std::vector<uint8_t> virtualMap(uint16_t revision)
{
    std::vector<uint8_t> m(64, 0);
    // Type 2 maps are 64 bytes, with the entity identifier at 4, the volume sequence number at 36
    // and the partition number at 38; the sparable and metadata maps share this layout.
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Virtual Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    return m;
}

std::vector<uint8_t> sparableMap(uint16_t revision, uint16_t packetLength,
                                 const std::vector<uint32_t>& tableLocations, uint32_t tableSize)
{
    std::vector<uint8_t> m(64, 0);
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Sparable Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    put16(m, 40, packetLength);
    put8(m, 42, uint8_t(tableLocations.size()));
    put32(m, 44, tableSize);
    // Table locations take bytes 48 to 63, room for four, and the loop writes no more than four.
    for (size_t i = 0; i < tableLocations.size() && i < 4; ++i)
        put32(m, 48 + 4 * i, tableLocations[i]);
    return m;
}

std::vector<uint8_t> metadataMap(uint16_t revision, uint32_t fileLocation, uint32_t mirrorLocation,
                                 uint32_t allocationUnit, uint16_t alignmentUnit, bool duplicated)
{
    std::vector<uint8_t> m(64, 0);
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Metadata Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    put32(m, 40, fileLocation);
    put32(m, 44, mirrorLocation);
    put32(m, 48, 0xFFFFFFFF); // no bitmap file: the volume is read-only
    put32(m, 52, allocationUnit);
    put16(m, 56, alignmentUnit);
    put8(m, 58, duplicated ? 1 : 0);
    return m;
}

void buildLogicalVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text, const LongAd& fileSet,
                        const std::vector<std::vector<uint8_t>>& maps, uint32_t integrityStart,
                        uint32_t integrityLength)
{
    b.fill(0);
    put32(b, 16, seq);
    putBytes(b, 20, ostaCs0CharacterSet());
    putBytes(b, 84, makeDString(text.label, 128));
    put32(b, 212, blockSize);
    putDomainId(b, 216, rt.revision);
    putLongAd(b, 248, fileSet);
    // Maps are packed back to back from byte 440 with no padding. For example, a physical map (6)
    // and a metadata map (64) give mapBytes 70, recorded at 264 with the count at 268, and the tag
    // then covers 440 + 70 = 510 bytes. Callers keep 440 plus the map bytes within one block.
    uint32_t mapBytes = 0;
    for (const auto& m : maps) {
        putBytes(b, 440 + mapBytes, m);
        mapBytes += uint32_t(m.size());
    }
    put32(b, 264, mapBytes);
    put32(b, 268, uint32_t(maps.size()));
    putImplementationId(b, 272);
    putExtentAd(b, 432, integrityLength * blockSize, integrityStart);
    finishTag(std::span(b).first(440 + mapBytes), tagLogicalVolume, rt.tagVersion, location);
}

void buildLogicalVolumeIntegrity(Block& b, uint32_t location, const RevisionTraits& rt,
                                 const IntegrityInfo& info)
{
    b.fill(0);
    putTimestamp(b, 16, info.recorded);
    put32(b, 28, 1); // close: the volume is consistent
    put64(b, 40, info.nextUniqueId);
    // The count comes from size, and freeSpace is indexed with the same count, so it must hold at
    // least as many entries.
    const auto n = uint32_t(info.size.size());
    put32(b, 72, n);
    // 46 is the implementation use length: a 32-byte identifier, then files, directories and the
    // three revision fields (4 + 4 + 2 + 2 + 2).
    put32(b, 76, 46);
    for (uint32_t i = 0; i < n; ++i) {
        put32(b, 80 + 4 * i, info.freeSpace[i]);
        put32(b, 80 + 4 * n + 4 * i, info.size[i]);
    }
    // The free space table and the size table each take 4n bytes, so implementation use starts at
    // 80 + 8n. With two partition maps it begins at 96, and the tag covers 96 + 46 = 142 bytes.
    const size_t iu = 80 + 8 * n;
    putImplementationId(b, iu);
    put32(b, iu + 32, info.files);
    put32(b, iu + 36, info.directories);
    put16(b, iu + 40, info.minRead);
    put16(b, iu + 42, info.minWrite);
    put16(b, iu + 44, info.maxWrite);
    finishTag(std::span(b).first(iu + 46), tagLogicalVolumeIntegrity, rt.tagVersion, location);
}

} // namespace corvanth::engine::udf
