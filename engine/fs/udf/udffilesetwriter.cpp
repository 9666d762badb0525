#include "engine/fs/udf/udffilesetwriter.h"

#include <algorithm>

#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstructurewriter.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine::udf {

namespace {

// Lowest block of data imported from an earlier session: the partition must
// start at or before it so that the new tree can point at it.
uint64_t lowestImportedBlock(const ProjectNode& root, uint64_t limit)
{
    uint64_t lowest = limit;
    forEachFile(root, [&](const ProjectNode& file) {
        if (file.isImported())
            for (const Extent& e : file.imported().extents)
                if (e.bytes > 0)
                    lowest = std::min(lowest, e.lba);
        return true;
    });
    return lowest;
}

// Every file's allocation descriptors must fit its one-block file entry;
// say so before anything is written.
Result<void> checkAllocationFits(const UdfVolume& v)
{
    const uint64_t adBytes = v.fileDataLongAds() ? 16 : 8;
    const uint64_t room = (blockSize - (v.traits().extendedEntries ? 216 : 176)) / adBytes;
    const ProjectNode* tooLarge = nullptr;
    v.tree->inBlockOrder([&](const UdfEntry& e) {
        if (e.isDir())
            return true;
        uint64_t count = 0;
        if (e.node->isImported()) {
            for (const Extent& x : e.node->imported().extents)
                count += (x.bytes + maxExtentBytes - 1) / maxExtentBytes;
        } else {
            count = (e.node->size + maxExtentBytes - 1) / maxExtentBytes;
        }
        if (count > room)
            tooLarge = e.node;
        return tooLarge == nullptr;
    });
    if (tooLarge)
        return makeError(errc::UnsupportedFormat, "UDF: file too large for one file entry: " + tooLarge->path());
    return {};
}

} // namespace

UdfFileSetWriter::UdfFileSetWriter(std::shared_ptr<UdfVolume> volume) : m_volume(std::move(volume)) {}

Result<void> UdfFileSetWriter::computeBlocks(LayoutContext& ctx)
{
    UdfVolume& v = *m_volume;
    BlockCursor& cur = ctx.cursor();
    auto tree = UdfTree::build(ctx.tree().root());
    if (!tree)
        return tree.error();
    v.tree = std::move(tree.value());
    if (auto r = checkAllocationFits(v); !r)
        return r;
    if (v.isSparable()) {
        // A sparable partition is made of whole packets.
        const uint64_t packet = UdfVolume::packetLength;
        if (auto r = cur.advanceTo((cur.position() + packet - 1) / packet * packet); !r)
            return r;
    }
    m_first = cur.position();
    // The partition starts here, so that the file set descriptor is its first
    // block (some readers expect it there), unless data imported from an
    // earlier session lies before: then it starts a few blocks ahead of that
    // data, over the earlier session's own structures. A file at partition
    // block 0 reads as zeros in libudfread, which takes block 0 for "not
    // recorded".
    const uint64_t imported = lowestImportedBlock(ctx.tree().root(), m_first);
    v.partitionStart = m_first;
    if (imported < m_first) {
        v.partitionStart = imported > UdfVolume::keptBlocks ? imported - UdfVolume::keptBlocks : 0;
        if (v.isSparable())
            v.partitionStart -= v.partitionStart % UdfVolume::packetLength;
    }

    if (v.usesMetadataPartition()) {
        v.metadataEntry = v.partitionBlock(cur.allocate(1));
        v.mirrorEntry = v.partitionBlock(cur.allocate(1));
        // The metadata file starts on an allocation unit of the partition.
        const uint64_t rel = cur.position() - v.partitionStart;
        const uint64_t aligned = (rel + UdfVolume::metadataUnit - 1) / UdfVolume::metadataUnit
            * UdfVolume::metadataUnit;
        if (auto r = cur.advanceTo(v.partitionStart + aligned); !r)
            return r;
        v.metadataStart = uint32_t(aligned);
        v.fileSetBlock = 0;
    } else if (v.isVirtual()) {
        v.virtualBase = v.partitionBlock(cur.position());
        v.fileSetBlock = 0;
    } else {
        v.fileSetBlock = v.partitionBlock(cur.position());
    }
    m_structures = cur.position();
    const uint32_t end = v.tree->assignBlocks(v.fileSetBlock + 2);
    m_blocks = end - v.fileSetBlock;
    if (v.usesMetadataPartition()) {
        m_blocks = (m_blocks + UdfVolume::metadataUnit - 1) / UdfVolume::metadataUnit
            * UdfVolume::metadataUnit;
        v.metadataBlocks = m_blocks;
    }
    v.structureBlocks = m_blocks;
    cur.allocate(m_blocks);
    return {};
}

Result<void> UdfFileSetWriter::writeData(LayoutContext& ctx, SectorWriter& out)
{
    const UdfVolume& v = *m_volume;
    if (auto r = out.zeroTo(m_first); !r) // the packet alignment of a sparable partition
        return r;
    if (v.usesMetadataPartition()) {
        Block b {};
        const auto metadataFile = [&](uint8_t type, uint32_t entry, uint32_t start) {
            FileEntryInfo info;
            info.fileType = type;
            info.informationLength = uint64_t(v.metadataBlocks) * blockSize;
            info.blocksRecorded = v.metadataBlocks;
            info.created = info.modified = info.accessed = v.text().recorded;
            // One short_ad per extent of at most maxExtentBytes.
            const uint32_t perExtent = maxExtentBytes / blockSize;
            for (uint32_t done = 0; done < v.metadataBlocks; done += perExtent) {
                const uint32_t count = std::min(perExtent, v.metadataBlocks - done);
                const size_t at = info.allocation.size();
                info.allocation.resize(at + 8);
                putShortAd(info.allocation, at,
                           ShortAd { count * blockSize, ExtentType::Recorded, start + done });
            }
            // Readers of metadata partitions expect extended entries here.
            RevisionTraits extended = v.traits();
            extended.extendedEntries = true;
            buildFileEntry(b, entry, extended, info);
            return out.write(b.data(), 1);
        };
        if (auto r = metadataFile(ftMetadata, v.metadataEntry, v.metadataStart); !r)
            return r;
        if (auto r = metadataFile(ftMetadataMirror, v.mirrorEntry, v.mirrorStart); !r)
            return r;
        if (auto r = out.zeroTo(m_structures); !r)
            return r;
    }
    return writeFileSystemStructures(v, ctx, out, m_blocks);
}

} // namespace corvanth::engine::udf
