#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/fs/udf/udfdescriptors.h"
#include "engine/fs/udf/udfvolumedescriptors.h"
#include "engine/fs/udf/udfrevision.h"
#include "engine/fs/udf/udftree.h"
#include "engine/layout/imageoptions.h"
#include "engine/stream/blocksource.h"

// What the UDF writers of one image share: the options as UDF sees them, the
// tree, and every position pass 1 decided. The volume writer, the file set
// writer and the trailing writer each fill their part in pass 1 and read the
// rest in pass 2. Layout/producer thread only.
namespace corvanth::engine::udf {

uint16_t revisionOf(UdfVersion version);

// A project date as a UDF timestamp. Dates reach the engine in UTC (the
// walk converts them), so the time-zone field records offset 0.
UdfTime udfTimeOf(const CivilDateTime& t);

class UdfVolume {
public:
    explicit UdfVolume(const ImageOptions& options);

    const RevisionTraits& traits() const { return m_traits; }
    const VolumeText& text() const { return m_text; }

    // Partition reference of the file system structures (file set, entries,
    // identifiers): 0 = the physical (or sparable) partition, 1 = the metadata
    // or virtual partition.
    uint16_t structurePartition() const;
    bool usesMetadataPartition() const { return m_traits.metadataPartition && !isVirtual(); }
    bool isVirtual() const { return m_partitionType == UdfPartition::Virtual; }
    bool isSparable() const { return m_partitionType == UdfPartition::Sparable; }

    // Physical-partition block of an absolute one.
    uint32_t partitionBlock(uint64_t lba) const { return uint32_t(lba - partitionStart); }

    // Encodes the allocation descriptors of a file's data extents (absolute).
    // Structures in the physical partition use short_ad, others long_ad.
    std::vector<uint8_t> fileAllocation(std::span<const Extent> extents, uint64_t& blocks) const;
    // The same into `out` (replacing its contents), for callers that reuse one buffer.
    void fileAllocation(std::span<const Extent> extents, uint64_t& blocks, std::vector<uint8_t>& out) const;
    bool fileDataLongAds() const { return structurePartition() != 0; }

    void buildVolumeSequence(std::vector<Block>& out, uint64_t firstLba) const;
    void buildIntegrity(Block& lvid, uint64_t lba) const;
    void buildAnchorAt(Block& b, uint64_t lba) const;

    std::unique_ptr<UdfTree> tree;

    // Positions (absolute LBAs unless said otherwise), set in pass 1.
    uint64_t sessionStart = 0;
    uint64_t mainVds = 0;
    uint64_t reserveVds = 0;
    uint64_t integrity = 0;
    uint64_t partitionStart = 0;
    uint64_t partitionEnd = 0; // first block after the partition
    // The file set descriptor, relative to the structure partition.
    uint32_t fileSetBlock = 0;
    // Metadata partition: file entries of the metadata file and its mirror,
    // and their contents (physical-partition blocks).
    uint32_t metadataEntry = 0;
    uint32_t mirrorEntry = 0;
    uint32_t metadataStart = 0;
    uint32_t mirrorStart = 0;
    uint32_t metadataBlocks = 0;
    // Virtual partition: structures are virtual blocks 0..structureBlocks-1
    // mapped one to one onto physical blocks from virtualBase on.
    uint32_t virtualBase = 0;
    uint32_t structureBlocks = 0;
    uint64_t vatLba = 0;    // first block of the VAT data
    uint64_t vatEntry = 0;  // the VAT's file entry: the session's last block
    // Sparable partition: the sparing tables (before the anchor) and the
    // spare packets (after the partition).
    std::vector<uint64_t> sparingTables;
    uint64_t spareArea = 0;

    static constexpr uint32_t vdsBlocks = 16;
    static constexpr uint32_t metadataUnit = 32;
    static constexpr uint16_t packetLength = 32;
    static constexpr uint32_t spareEntries = 8; // spare packets of a sparable partition
    // Blocks a continued session's partition keeps ahead of the first file
    // it takes over from an earlier session.
    static constexpr uint32_t keptBlocks = 16;

private:
    RevisionTraits m_traits;
    UdfPartition m_partitionType;
    VolumeText m_text;
};

} // namespace corvanth::engine::udf
