/*
 * Lays out and writes the end of a UDF volume in two passes. computeBlocks reserves blocks on the
 * layout cursor and stores their positions both here and on the shared UdfVolume, whose
 * descriptors point at them. writeData must then write the same blocks in the same order,
 * zero-filling every gap. With a metadata partition, a mirror of the file system structures comes
 * first; a virtual volume then ends with its VAT and the VAT's file entry, and any other volume
 * ends its partition and places two anchors 256 blocks apart.
 */
#include "engine/fs/udf/udftrailwriter.h"

#include <vector>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udfstructurewriter.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"

namespace corvanth::engine::udf {

namespace {

// Size of the 2.00-and-later VAT header; it is also stored in the header's own first field.
constexpr uint32_t vatHeaderBytes = 152;
// Stored where the previous VAT's address goes, since this session records the only VAT.
constexpr uint32_t noPreviousVat = 0xFFFFFFFF;

// Rounds up to a multiple of unit: alignUp(5, 4) is 8, alignUp(8, 4) stays 8.
uint64_t alignUp(uint64_t v, uint64_t unit) { return (v + unit - 1) / unit * unit; }

} // namespace

UdfTrailWriter::UdfTrailWriter(std::shared_ptr<UdfVolume> volume) : m_volume(std::move(volume)) {}

Result<void> UdfTrailWriter::computeBlocks(LayoutContext& ctx)
{
    UdfVolume& v = *m_volume;
    BlockCursor& cur = ctx.cursor();
    m_first = cur.position();
    if (v.usesMetadataPartition()) {
        // The mirror is aligned relative to the partition start because mirrorStart is
        // partition-relative: for position 1000, partitionStart 257 and a unit of 32, rel is
        // alignUp(743, 32), which is 768, so the mirror starts at block 1025.
        const uint64_t rel = alignUp(cur.position() - v.partitionStart, UdfVolume::metadataUnit);
        if (auto r = cur.advanceTo(v.partitionStart + rel); !r)
            return r;
        v.mirrorStart = uint32_t(rel);
        m_mirror = cur.allocate(v.metadataBlocks);
    }
    if (v.isVirtual()) {
        // 2.00 and later: a header, then one entry per virtual block; 1.50:
        // the entries, then an entity id and the previous VAT's address.
        m_vatBytes = v.structureBlocks * 4
            + (v.traits().virtualFileEntry ? vatHeaderBytes : 32 + 4);
        // For 100 structure blocks the VAT is 400 + 152 = 552 bytes at 2.00 and later, or 400 + 36
        // = 436 bytes at 1.50; either fits in one block.
        v.vatLba = cur.allocate((m_vatBytes + blockSize - 1) / blockSize);
        v.vatEntry = cur.allocate(1);
        // The partition ends after the VAT's file entry, so the VAT and its entry lie inside the
        // partition that they describe.
        v.partitionEnd = cur.position();
        m_end = cur.position();
        return {};
    }
    if (v.isSparable()) {
        // Whole packets only; the spare packets follow the partition.
        if (auto r = cur.advanceTo(alignUp(cur.position(), UdfVolume::packetLength)); !r)
            return r;
        v.partitionEnd = cur.position();
        // The spare packets are reserved after partitionEnd, so they lie outside the partition.
        v.spareArea = cur.allocate(uint64_t(UdfVolume::spareEntries) * UdfVolume::packetLength);
    } else {
        v.partitionEnd = cur.position();
    }
    m_anchors[0] = cur.allocate(1);
    // The second anchor lands exactly 256 blocks after the first, and nothing is reserved after
    // it.
    if (auto r = cur.advanceTo(m_anchors[0] + 256); !r)
        return r;
    m_anchors[1] = cur.allocate(1);
    m_end = cur.position();
    return {};
}

Result<void> UdfTrailWriter::writeData(LayoutContext& ctx, SectorWriter& out)
{
    const UdfVolume& v = *m_volume;
    if (auto r = out.expectAt(m_first); !r)
        return r;
    if (v.usesMetadataPartition()) {
        // Zero-fills the alignment gap that computeBlocks left before the mirror.
        if (auto r = out.zeroTo(m_mirror); !r)
            return r;
        // Writes the structures again at the mirror, sized to metadataBlocks like the main copy,
        // so the two copies hold the same bytes.
        if (auto r = writeFileSystemStructures(v, ctx, out, v.metadataBlocks); !r)
            return r;
    }
    if (v.isVirtual())
        return writeVat(out);
    Block b {};
    // Zero-fills the packet padding and the spare area before the first anchor; in the loop,
    // zeroTo is then a no-op for the first anchor and fills 255 blocks before the second.
    if (auto r = out.zeroTo(m_anchors[0]); !r)
        return r;
    for (uint64_t lba : m_anchors) {
        if (auto r = out.zeroTo(lba); !r)
            return r;
        v.buildAnchorAt(b, lba);
        if (auto r = out.write(b.data(), 1); !r)
            return r;
    }
    return out.zeroTo(m_end);
}

Result<void> UdfTrailWriter::writeVat(SectorWriter& out)
{
    const UdfVolume& v = *m_volume;
    const uint32_t vatBlocks = (m_vatBytes + blockSize - 1) / blockSize;
    // Zero-initialised, so the bytes past the entries up to the end of the last block are zero.
    std::vector<uint8_t> vat(size_t(vatBlocks) * blockSize, 0);
    size_t at = 0;
    if (v.traits().virtualFileEntry) {
        put16(vat, 0, vatHeaderBytes);
        put16(vat, 2, 0);
        // The label goes into 128 bytes at offset 4, as a d-string.
        const std::vector<uint8_t> label = makeDString(v.text().label, 128);
        std::copy(label.begin(), label.end(), vat.begin() + 4);
        put32(vat, 132, noPreviousVat);
        put32(vat, 136, v.tree->files());
        put32(vat, 140, v.tree->directories());
        put16(vat, 144, v.traits().revision);
        put16(vat, 146, v.traits().revision);
        put16(vat, 148, v.traits().revision);
        at = vatHeaderBytes;
    }
    // Virtual block i is physical block virtualBase + i.
    for (uint32_t i = 0; i < v.structureBlocks; ++i, at += 4)
        put32(vat, at, v.virtualBase + i);
    // The 1.50 layout puts its 36-byte trailer after the entries: a 32-byte entity identifier,
    // then the previous VAT's address.
    if (!v.traits().virtualFileEntry) {
        putUdfId(vat, at, "*UDF Virtual Alloc Tbl", v.traits().revision);
        put32(vat, at + 32, noPreviousVat);
    }
    if (auto r = out.expectAt(v.vatLba); !r)
        return r;
    if (auto r = out.write(vat.data(), vatBlocks); !r)
        return r;

    FileEntryInfo info;
    info.fileType = v.traits().virtualFileEntry ? ftVat20 : ftUnknown;
    info.informationLength = m_vatBytes;
    info.blocksRecorded = vatBlocks;
    info.created = info.modified = info.accessed = v.text().recorded;
    info.allocation.resize(8);
    // One short allocation descriptor covers the whole VAT, addressed relative to its partition.
    putShortAd(info.allocation, 0,
               ShortAd { m_vatBytes, ExtentType::Recorded, v.partitionBlock(v.vatLba) });
    Block b {};
    // The entry goes in vatEntry, the block reserved right after the VAT.
    buildFileEntry(b, v.partitionBlock(v.vatEntry), v.traits(), info);
    return out.write(b.data(), 1);
}

} // namespace corvanth::engine::udf
