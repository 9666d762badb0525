/*
 * Derives a UDF volume's settings from the image options and builds its volume-level descriptors.
 * The constructor chooses the revision traits, the label, the recording time and the volume set
 * identifier. Once layout has filled in the partition bounds and the positions of the tables, VAT
 * and descriptor sequences, the build methods write the volume descriptor sequence, the integrity
 * descriptor and the anchors from them. fileAllocation turns a file's data extents into allocation
 * descriptors.
 */
#include "engine/fs/udf/udfvolume.h"

#include <algorithm>
#include <cstdio>

#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

UdfTime udfTimeOf(const CivilDateTime& t)
{
    UdfTime u;
    u.year = t.year;
    u.month = t.month;
    u.day = t.day;
    u.hour = t.hour;
    u.minute = t.minute;
    u.second = t.second;
    // Milliseconds become microseconds; the zone is left marked as present at offset 0, so every
    // time is recorded as UTC.
    u.microsecond = t.millisecond * 1000;
    u.zoneMinutes = 0;
    return u;
}

uint16_t revisionOf(UdfVersion version)
{
    switch (version) {
    case UdfVersion::V102: return 0x0102;
    case UdfVersion::V150: return 0x0150;
    case UdfVersion::V200: return 0x0200;
    case UdfVersion::V201: return 0x0201;
    case UdfVersion::V250: return 0x0250;
    case UdfVersion::V260: return 0x0260;
    }
    // A value outside the listed versions falls back to 1.02.
    return 0x0102;
}

UdfVolume::UdfVolume(const ImageOptions& options)
    : m_traits(traitsFor(revisionOf(options.udfVersion)))
    , m_partitionType(options.udfPartition)
{
    // Virtual allocation and sparing tables came with UDF 1.50; a 1.02 volume
    // asked for either is recorded at 1.50, the oldest revision that has them.
    if (m_partitionType != UdfPartition::Physical && m_traits.revision < 0x0150)
        m_traits = traitsFor(0x0150);
    m_text.label = utf8ToUtf16(options.volumeLabel);
    // When the options give no volume time, the current UTC time is used.
    const CivilDateTime when = options.hasVolumeTime ? options.volumeTime : CivilDateTime::nowUtc();
    m_text.recorded = udfTimeOf(when);
    // The first 16 characters of the volume set identifier must be unique:
    // a hex time stamp, then the label for people to read.
    char stamp[17];
    // Two 8-digit hex fields make exactly the 16 characters that must be unique: the low 32 bits
    // of the seconds, then the microseconds XORed with the CRC of the label's bytes; the buffer's
    // 17th byte holds the terminator.
    std::snprintf(stamp, sizeof stamp, "%08llX%08X",
                  static_cast<unsigned long long>(toUnixSeconds(m_text.recorded)) & 0xFFFFFFFFull,
                  unsigned(m_text.recorded.microsecond) ^ unsigned(crcCcitt(std::span(
                      reinterpret_cast<const uint8_t*>(options.volumeLabel.data()), options.volumeLabel.size()))));
    m_text.volumeSetId = utf8ToUtf16(stamp) + m_text.label;
}

uint16_t UdfVolume::structurePartition() const
{
    // Partition 1 is the second map in buildVolumeSequence, which is the metadata or virtual map
    // when there is one; otherwise the structures lie in partition 0.
    return (usesMetadataPartition() || isVirtual()) ? 1 : 0;
}

std::vector<uint8_t> UdfVolume::fileAllocation(std::span<const Extent> extents,
                                               uint64_t& blocks) const
{
    std::vector<uint8_t> out;
    fileAllocation(extents, blocks, out);
    return out;
}

void UdfVolume::fileAllocation(std::span<const Extent> extents, uint64_t& blocks,
                               std::vector<uint8_t>& out) const
{
    // Clears the output and the block count, so the caller can reuse one buffer for each file.
    out.clear();
    blocks = 0;
    const bool longAds = fileDataLongAds();
    for (const Extent& e : extents) {
        uint64_t remaining = e.bytes;
        uint64_t lba = e.lba;
        while (remaining > 0) {
            // Each descriptor covers at most maxExtentBytes, a whole number of blocks: an extent
            // of 2 * maxExtentBytes + 4096 bytes gives three descriptors, the last of 4096 bytes,
            // each starting where the one before it ends.
            const auto len = uint32_t(std::min<uint64_t>(remaining, maxExtentBytes));
            const uint32_t count = (len + blockSize - 1) / blockSize;
            const size_t at = out.size();
            if (longAds) {
                out.resize(at + 16);
                LongAd ad;
                ad.length = len;
                ad.block = partitionBlock(lba);
                // File data always lies in partition 0, even when the structures are in partition
                // 1.
                ad.partition = 0;
                putLongAd(out, at, ad);
            } else {
                out.resize(at + 8);
                putShortAd(out, at, ShortAd { len, ExtentType::Recorded, partitionBlock(lba) });
            }
            blocks += count;
            lba += count;
            remaining -= len;
        }
    }
}

void UdfVolume::buildVolumeSequence(std::vector<Block>& out, uint64_t firstLba) const
{
    // Resets all vdsBlocks blocks to zero; each descriptor's tag location is its absolute block,
    // firstLba + i.
    out.assign(vdsBlocks, Block {});
    const auto at = [&](uint32_t i) { return uint32_t(firstLba + i); };
    buildPrimaryVolume(out[0], at(0), m_traits, 0, m_text);
    buildImplementationUse(out[1], at(1), m_traits, 1, m_text);
    uint32_t access = 1; // read-only
    if (isVirtual())
        access = 2; // write-once
    else if (isSparable())
        access = 4; // overwritable through the sparing table
    buildPartition(out[2], at(2), m_traits, 2, uint32_t(partitionStart),
                   uint32_t(partitionEnd - partitionStart), access);

    std::vector<std::vector<uint8_t>> maps;
    if (isSparable()) {
        std::vector<uint32_t> tables;
        for (uint64_t t : sparingTables)
            tables.push_back(uint32_t(t));
        // The sparable map records the packet length and the sparing table locations; its last
        // argument grows by 8 bytes per spare entry.
        maps.push_back(sparableMap(m_traits.revision, packetLength, tables, 56 + 8 * spareEntries));
    } else {
        maps.push_back(physicalMap());
    }
    // The order of maps fixes the partition numbers: the metadata or virtual map must come second
    // for structurePartition() to be right.
    if (usesMetadataPartition())
        maps.push_back(metadataMap(m_traits.revision, metadataEntry, mirrorEntry, metadataUnit,
                                   uint16_t(metadataUnit), true));
    if (isVirtual())
        maps.push_back(virtualMap(m_traits.revision));
    // The file set descriptor is one block in the structures' partition.
    LongAd fileSet;
    fileSet.length = blockSize;
    fileSet.block = fileSetBlock;
    fileSet.partition = structurePartition();
    buildLogicalVolume(out[3], at(3), m_traits, 3, m_text, fileSet, maps, uint32_t(integrity), 2);
    buildUnallocatedSpace(out[4], at(4), m_traits, 4);
    buildTerminating(out[5], at(5), m_traits.tagVersion);
}

void UdfVolume::buildIntegrity(Block& lvid, uint64_t lba) const
{
    IntegrityInfo info;
    info.recorded = m_text.recorded;
    info.nextUniqueId = tree->nextUniqueId();
    info.files = tree->files();
    info.directories = tree->directories();
    info.minRead = info.minWrite = info.maxWrite = m_traits.revision;
    info.size.push_back(uint32_t(partitionEnd - partitionStart));
    // Every partition is reported with no free space.
    info.freeSpace.push_back(0);
    // The second entry describes partition 1: the metadata file's blocks, or the virtual blocks of
    // a VAT volume.
    if (usesMetadataPartition() || isVirtual()) {
        info.size.push_back(usesMetadataPartition() ? metadataBlocks : structureBlocks);
        info.freeSpace.push_back(0);
    }
    buildLogicalVolumeIntegrity(lvid, uint32_t(lba), m_traits, info);
}

void UdfVolume::buildAnchorAt(Block& b, uint64_t lba) const
{
    // Each anchor points at both the main and the reserve descriptor sequence, each vdsBlocks
    // long.
    buildAnchor(b, uint32_t(lba), m_traits.tagVersion, uint32_t(mainVds), uint32_t(reserveVds),
                vdsBlocks);
}

} // namespace corvanth::engine::udf
