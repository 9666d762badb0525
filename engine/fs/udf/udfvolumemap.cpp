/*
 * Opens a UDF volume for reading and turns partition-relative block numbers into absolute blocks
 * of the source. open runs probe, finds the anchor, and reads the main volume descriptor sequence,
 * or the reserve one if the main one fails. parseMaps then decodes the logical volume's partition
 * maps against the partition descriptors collected from that sequence. Virtual, metadata and
 * sparable maps load their tables only after all maps are known, reading through the physical map
 * of the same partition number. lba, mapExtent and read then serve every later lookup from m_maps.
 */
#include "engine/fs/udf/udfvolumemap.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfentryreader.h"
#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

namespace {

// Caps how many blocks of a descriptor sequence are read, whatever length the anchor claims.
constexpr size_t maxSequenceBlocks = 64;
// Bytes of a logical volume descriptor before its partition maps.
constexpr size_t lvdFixedBytes = 440;
// A type 1 map is 6 bytes; a type 2 map 64, of which the identifier and the
// fields read here take 52.
constexpr size_t type1MapBytes = 6;
constexpr size_t type2MapBytes = 64;
// The VAT's header (2.00 and later) or trailer (1.50), with room for an
// implementation's own use field.
constexpr uint64_t maxVatHeader = 65536;

// Blocks at or past the source's end fail here without calling the source, so callers can pass
// derived addresses without their own bounds check.
bool readBlock(BlockSource& src, uint64_t lba, Block& b)
{
    return lba < src.blockCount() && src.readBlock(lba, b.data());
}

bool isEntryTag(uint16_t tag) { return tag == tagFileEntry || tag == tagExtendedFileEntry; }

} // namespace

bool UdfVolumeMap::probe(BlockSource& source, uint64_t sessionStart)
{
    Block b {};
    bool nsr = false;
    // Scans the recognition area from session block 16 for at most 64 blocks, stopping at TEA01 or
    // at a block whose first two bytes are zero; an NSR0 identifier seen anywhere before the stop
    // counts.
    for (uint64_t lba = sessionStart + 16; lba < sessionStart + 16 + 64; ++lba) {
        if (!readBlock(source, lba, b))
            return false;
        if (std::memcmp(b.data() + 1, "NSR0", 4) == 0)
            nsr = true;
        if (std::memcmp(b.data() + 1, "TEA01", 5) == 0 || (b[0] == 0 && b[1] == 0))
            break;
    }
    if (!nsr)
        return false;
    const uint64_t n = source.blockCount();
    // Anchor candidates are session start + 256, the last block, and 256 before it. On a source of
    // 257 blocks or fewer the third is n itself, which readBlock rejects.
    for (uint64_t lba : { sessionStart + 256, n - 1, n > 257 ? n - 257 : n }) {
        if (readBlock(source, lba, b) && verifyTag(std::span(b).first(512)) == tagAnchor)
            return true;
    }
    return false;
}

Result<std::unique_ptr<UdfVolumeMap>> UdfVolumeMap::open(std::shared_ptr<BlockSource> source,
                                                         uint64_t sessionStart)
{
    std::unique_ptr<UdfVolumeMap> map(new UdfVolumeMap(source, sessionStart));
    const auto none = [] { return makeError(errc::UnsupportedFormat, "no UDF file system"); };
    if (!probe(*source, sessionStart))
        return none();
    Block b {};
    const uint64_t n = source->blockCount();
    bool anchored = false;
    // Repeats probe's search so that b is left holding the verified anchor.
    for (uint64_t lba : { sessionStart + 256, n - 1, n > 257 ? n - 257 : n }) {
        if (readBlock(*source, lba, b) && verifyTag(std::span(b).first(512)) == tagAnchor) {
            anchored = true;
            break;
        }
    }
    if (!anchored)
        return none();
    // The anchor's two extents: main sequence length and location at 16 and 20, reserve at 24 and
    // 28.
    const uint32_t mainLen = get32(b, 16), mainLoc = get32(b, 20);
    const uint32_t resLen = get32(b, 24), resLoc = get32(b, 28);
    // The reserve sequence is read only when the main one fails; readSequence clears whatever the
    // failed attempt collected.
    if (!map->readSequence(mainLoc, mainLen) && !map->readSequence(resLoc, resLen))
        return makeError(errc::UnsupportedFormat, "UDF: no readable volume descriptor sequence");
    if (auto r = map->parseMaps(map->m_lvd); !r)
        return r.error();
    return map;
}

Result<void> UdfVolumeMap::readSequence(uint32_t location, uint32_t length)
{
    m_partitions.clear();
    m_lvd.clear();
    Block b {};
    // length is in bytes; a partial trailing block is dropped, and no more than 64 blocks are
    // read.
    const size_t blocks = std::min<size_t>(length / blockSize, maxSequenceBlocks);
    for (size_t i = 0; i < blocks; ++i) {
        if (!readBlock(*m_source, location + i, b))
            break;
        const uint16_t tag = verifyTag(b);
        // Tag 0 from verifyTag ends the sequence just like a terminating descriptor.
        if (tag == tagTerminating || tag == 0)
            break;
        if (tag == tagPartition) {
            // Number, start and length sit at the offsets buildPartition writes. Every partition
            // descriptor is kept, while a later logical volume descriptor replaces an earlier one.
            m_partitions.push_back({ get16(b, 22), get32(b, 188), get32(b, 192) });
        } else if (tag == tagLogicalVolume) {
            // The map table must lie inside the block that was read; a longer
            // (or wrapping) length means the descriptor is damaged.
            const uint64_t size = uint64_t(lvdFixedBytes) + get32(b, 264);
            if (size > blockSize)
                return makeError(errc::UnsupportedFormat, "UDF: logical volume descriptor too long");
            m_lvd.assign(b.begin(), b.begin() + size);
        }
    }
    if (m_partitions.empty() || m_lvd.empty())
        return makeError(errc::UnsupportedFormat, "UDF: incomplete volume descriptor sequence");
    return {};
}

Result<void> UdfVolumeMap::parseMaps(std::span<const uint8_t> lvd)
{
    if (lvd.size() < lvdFixedBytes)
        return makeError(errc::UnsupportedFormat, "UDF: logical volume descriptor too short");
    m_label = utf16ToUtf8(readDString(lvd.data() + 84, 128));
    // The revision comes from the domain identifier's suffix, 24 bytes into the identifier at 216.
    m_revision = get16(lvd, 216 + 24);
    m_fileSet = getLongAd(lvd, 248);
    const uint32_t count = get32(lvd, 268);
    size_t off = 440;
    // Copies start and length from the first partition descriptor with the same number; false when
    // none matches.
    const auto partitionOf = [&](uint16_t number, PartitionMap& m) {
        for (const auto& p : m_partitions)
            if (p.number == number) {
                m.start = p.start;
                m.length = p.length;
                return true;
            }
        return false;
    };
    // A zero length, or a map running past the descriptor, ends the walk quietly and keeps the
    // maps read so far. A known type that is too short, or an unknown type, fails.
    for (uint32_t i = 0; i < count && off + 2 <= lvd.size(); ++i) {
        const uint8_t type = lvd[off], len = lvd[off + 1];
        if (len == 0 || off + len > lvd.size())
            break;
        if ((type == 1 && len < type1MapBytes) || (type == 2 && len < type2MapBytes) || (type != 1 && type != 2))
            return makeError(errc::UnsupportedFormat, "UDF: damaged partition map");
        PartitionMap m;
        if (type == 1) {
            m.partitionNumber = get16(lvd, off + 4);
        } else if (type == 2) {
            const std::string ident = regIdText(lvd, off + 4);
            m.partitionNumber = get16(lvd, off + 38);
            if (ident == "*UDF Virtual Partition") {
                m.kind = MapKind::Virtual;
            } else if (ident == "*UDF Sparable Partition") {
                m.kind = MapKind::Sparable;
                m.packetLength = std::max<uint16_t>(1, get16(lvd, off + 40));
                // metadataLocation is reused here for the first sparing table, and stays 0 when
                // the map lists no tables.
                m.metadataLocation = lvd[off + 42] ? get32(lvd, off + 48) : 0; // first sparing table
            } else if (ident == "*UDF Metadata Partition") {
                m.kind = MapKind::Metadata;
                m.metadataLocation = get32(lvd, off + 40);
                m.mirrorLocation = get32(lvd, off + 44);
            } else {
                return makeError(errc::UnsupportedFormat, "UDF: unknown partition map " + ident);
            }
        }
        if (!partitionOf(m.partitionNumber, m))
            return makeError(errc::UnsupportedFormat, "UDF: partition map without partition");
        m_maps.push_back(std::move(m));
        off += len;
    }
    // Virtual and metadata maps read their tables through the physical one.
    for (auto& m : m_maps) {
        bool ok = true;
        if (m.kind == MapKind::Virtual)
            ok = loadVat(m);
        else if (m.kind == MapKind::Metadata)
            ok = loadMetadata(m, m.metadataLocation) || loadMetadata(m, m.mirrorLocation);
        else if (m.kind == MapKind::Sparable && m.metadataLocation)
            loadSparing(m, m.metadataLocation);
        // ok stays true for sparable maps whatever loadSparing returns, so an unreadable sparing
        // table leaves the map without remaps instead of failing the open.
        if (!ok)
            return makeError(errc::UnsupportedFormat, "UDF: partition tables unreadable");
    }
    return {};
}

bool UdfVolumeMap::loadSparing(PartitionMap& map, uint32_t tableLocation)
{
    Block b {};
    if (!readBlock(*m_source, tableLocation, b) || regIdText(b, 16) != "*UDF Sparing Table")
        return false;
    // The count is capped to the 8-byte entries that fit after byte 56 of one block.
    const uint16_t entries = std::min<uint16_t>(get16(b, 48), (blockSize - 56) / 8);
    for (uint16_t i = 0; i < entries; ++i) {
        const uint32_t original = get32(b, 56 + 8 * i);
        // Entries at or above 0xFFFFFFF0 are not taken as remaps.
        if (original < 0xFFFFFFF0)
            map.spared.emplace_back(original, get32(b, 60 + 8 * i));
    }
    return true;
}

bool UdfVolumeMap::loadMetadata(PartitionMap& map, uint32_t fileLocation)
{
    // The metadata file lives in the physical partition of the same number.
    uint16_t physical = 0xFFFF;
    // The last non-metadata map with the same partition number wins; if there is none, physical
    // stays 0xFFFF.
    for (size_t i = 0; i < m_maps.size(); ++i)
        if (m_maps[i].kind != MapKind::Metadata && m_maps[i].partitionNumber == map.partitionNumber)
            physical = uint16_t(i);
    EntryInfo info;
    // An embedded metadata file has no blocks to address, so it is rejected like an unreadable
    // one.
    if (physical == 0xFFFF || !readEntry(*this, physical, fileLocation, info) || info.isEmbedded)
        return false;
    map.metadata.clear();
    // Each piece is resolved to absolute runs through the physical map, so later metadata lookups
    // do not pass through partition maps again.
    for (const auto& p : info.pieces)
        if (!mapExtent(physical, p.block, p.bytes, map.metadata))
            return false;
    return !map.metadata.empty();
}

bool UdfVolumeMap::loadVat(PartitionMap& map)
{
    uint16_t physical = 0xFFFF;
    for (size_t i = 0; i < m_maps.size(); ++i)
        if (m_maps[i].kind == MapKind::Physical && m_maps[i].partitionNumber == map.partitionNumber)
            physical = uint16_t(i);
    if (physical == 0xFFFF)
        return false;
    // The VAT's file entry is the last block written to the track. Where the
    // partition ends with the session (as this engine records it) that is its
    // last block, which also lets an older session be read on a grown disc;
    // otherwise look back a little from the end of the medium.
    const uint64_t n = m_source->blockCount();
    std::vector<uint64_t> candidates;
    if (map.length > 0 && map.start + map.length <= n)
        candidates.push_back(map.start + map.length - 1);
    // Adds the last 64 blocks of the source, from the end backwards; a block may appear twice,
    // which only repeats a check.
    for (uint64_t lba = n; lba-- > 0 && lba + 64 >= n;)
        candidates.push_back(lba);
    Block b {};
    for (uint64_t lba : candidates) {
        if (lba < map.start || !readBlock(*m_source, lba, b) || !isEntryTag(verifyTag(b)))
            continue;
        EntryInfo info;
        // The entry is addressed relative to the partition start, through the physical map.
        if (!readEntry(*this, physical, uint32_t(lba - map.start), info))
            continue;
        // One entry per block of the medium plus the header is all a VAT can
        // need; a larger claim is not worth reading.
        if (info.size > maxVatHeader + 4 * n)
            continue;
        std::vector<uint8_t> data = info.embedded;
        if (!info.isEmbedded) {
            for (const auto& p : info.pieces) {
                for (uint32_t done = 0; done < p.bytes && data.size() < info.size; done += blockSize) {
                    Block d {};
                    if (!read(physical, p.block + done / blockSize, d))
                        return false;
                    const size_t take = std::min<size_t>(blockSize, p.bytes - done);
                    data.insert(data.end(), d.begin(), d.begin() + take);
                }
            }
        }
        data.resize(std::min<size_t>(data.size(), info.size));
        size_t first = 0, end = data.size();
        // For a 2.00-style VAT, the first two bytes give the header length and entries start
        // there. Otherwise a 1.50 trailer must close the data: 36 bytes whose identifier begins at
        // its start, with entries ending before it.
        if (info.fileType == ftVat20) {
            first = data.size() >= 2 ? get16(data, 0) : data.size();
        } else if (data.size() >= 36 && regIdText(data, data.size() - 36) == "*UDF Virtual Alloc Tbl") {
            end = data.size() - 36;
        } else {
            continue;
        }
        map.vat.clear();
        // Entries are 4 bytes each; a partial trailing entry is ignored.
        for (size_t at = first; at + 4 <= end; at += 4)
            map.vat.push_back(get32(data, at));
        // The physical map has no use for the VAT's own partition beyond this.
        return true;
    }
    return false;
}

bool UdfVolumeMap::lba(uint16_t ref, uint32_t block, uint64_t& out) const
{
    if (ref >= m_maps.size())
        return false;
    const PartitionMap& m = m_maps[ref];
    switch (m.kind) {
    case MapKind::Physical:
        out = m.start + block;
        break;
    case MapKind::Sparable: {
        out = m.start + block;
        // Sparing works per packet. With packetLength 32, block 70 lies in packet 64, and a remap
        // 64 → 9000 yields 9000 + 6. The remapped location is used as is, not added to the
        // partition start.
        const uint32_t packet = block / m.packetLength * m.packetLength;
        for (const auto& [original, mapped] : m.spared)
            if (original == packet)
                out = mapped + block % m.packetLength;
        break;
    }
    case MapKind::Virtual: {
        // 0xFFFFFFFF marks an unmapped virtual block; other entries are relative to the partition
        // start.
        if (block >= m.vat.size() || m.vat[block] == 0xFFFFFFFF)
            return false;
        out = m.start + m.vat[block];
        break;
    }
    case MapKind::Metadata: {
        // Each extent counts as whole blocks: with extents of 3 and 2 blocks, block 4 skips the
        // first span and lands 1 block into the second.
        uint64_t offset = uint64_t(block) * blockSize;
        for (const Extent& e : m.metadata) {
            const uint64_t span = (e.bytes + blockSize - 1) / blockSize * blockSize;
            if (offset < span) {
                out = e.lba + offset / blockSize;
                return out < m_source->blockCount();
            }
            offset -= span;
        }
        return false;
    }
    }
    // Physical, sparable and virtual results are checked against the source's size here.
    return out < m_source->blockCount();
}

bool UdfVolumeMap::mapExtent(uint16_t ref, uint32_t block, uint64_t bytes,
                             std::vector<Extent>& out) const
{
    // Blocks are mapped one at a time. Each joins the previous run when it follows that run on the
    // medium and the run ends on a block boundary.
    const uint64_t blocks = (bytes + blockSize - 1) / blockSize;
    uint64_t left = bytes;
    for (uint64_t i = 0; i < blocks; ++i) {
        uint64_t at = 0;
        if (!lba(ref, uint32_t(block + i), at))
            return false;
        const uint64_t take = std::min<uint64_t>(left, blockSize);
        if (!out.empty() && out.back().lba + (out.back().bytes + blockSize - 1) / blockSize == at
            && out.back().bytes % blockSize == 0)
            out.back().bytes += take;
        else
            out.push_back({ at, take });
        left -= take;
        // A plain partition maps a run in one step.
        if (m_maps[ref].kind == MapKind::Physical && i == 0 && blocks > 1) {
            if (at + blocks - 1 >= m_source->blockCount())
                return false;
            out.back().bytes += left;
            return true;
        }
    }
    return true;
}

bool UdfVolumeMap::read(uint16_t ref, uint32_t block, Block& out) const
{
    uint64_t at = 0;
    // Fails when the block does not map or the source read fails.
    return lba(ref, block, at) && readBlock(*m_source, at, out);
}

} // namespace corvanth::engine::udf
