#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/udf/udfdescriptors.h"
#include "engine/base/result.h"
#include "engine/stream/blocksource.h"

// The volume side of reading UDF: finds the anchor of a session, reads the
// volume descriptor sequence (the reserve one when the main one is damaged),
// and resolves partition references (physical, sparable, virtual through the
// VAT, metadata through the metadata file or its mirror) to absolute blocks.
// One thread at a time.
namespace corvanth::engine::udf {

class UdfVolumeMap {
public:
    // errc::UnsupportedFormat when the session holds no readable UDF volume.
    static Result<std::unique_ptr<UdfVolumeMap>> open(std::shared_ptr<BlockSource> source,
                                                      uint64_t sessionStart);
    // True when block 16 on holds a recognition sequence with an NSR descriptor
    // and an anchor verifies at session start + 256 (or at the source's end).
    static bool probe(BlockSource& source, uint64_t sessionStart);

    std::string label() const { return m_label; }
    uint16_t revision() const { return m_revision; }
    const LongAd& fileSet() const { return m_fileSet; }

    // Absolute block of `block` in partition `ref`; false when it is outside.
    bool lba(uint16_t ref, uint32_t block, uint64_t& out) const;
    // Absolute runs of `bytes` bytes from `block` of partition `ref`.
    bool mapExtent(uint16_t ref, uint32_t block, uint64_t bytes, std::vector<Extent>& out) const;
    // Reads one block of a partition.
    bool read(uint16_t ref, uint32_t block, Block& out) const;

    BlockSource& source() const { return *m_source; }

private:
    enum class MapKind { Physical, Sparable, Virtual, Metadata };
    struct PartitionMap {
        MapKind kind = MapKind::Physical;
        uint16_t partitionNumber = 0;
        uint64_t start = 0;  // of the underlying partition
        uint64_t length = 0;
        std::vector<uint32_t> vat;                         // virtual
        std::vector<std::pair<uint32_t, uint32_t>> spared; // sparable: packet -> new location
        uint32_t packetLength = 32;
        std::vector<Extent> metadata;                      // metadata file extents (absolute)
        uint32_t metadataLocation = 0, mirrorLocation = 0;
    };

    UdfVolumeMap(std::shared_ptr<BlockSource> source, uint64_t sessionStart)
        : m_source(std::move(source)), m_sessionStart(sessionStart) {}

    Result<void> readSequence(uint32_t location, uint32_t length);
    Result<void> parseMaps(std::span<const uint8_t> lvd);
    bool loadVat(PartitionMap& map);
    bool loadMetadata(PartitionMap& map, uint32_t fileLocation);
    bool loadSparing(PartitionMap& map, uint32_t tableLocation);

    std::shared_ptr<BlockSource> m_source;
    uint64_t m_sessionStart = 0;
    std::string m_label;
    uint16_t m_revision = 0x0102;
    LongAd m_fileSet;
    struct PartitionDesc {
        uint16_t number;
        uint64_t start;
        uint64_t length;
    };
    std::vector<PartitionDesc> m_partitions;
    std::vector<uint8_t> m_lvd;
    std::vector<PartitionMap> m_maps;
};

} // namespace corvanth::engine::udf
