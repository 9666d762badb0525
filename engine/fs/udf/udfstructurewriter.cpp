/*
 * Records the file system structures in the order the UdfTree laid them out: file set descriptor,
 * terminating descriptor, then each entry in block order, its file entry followed, for a folder,
 * by that folder's file identifiers. directoryBytes rebuilds each folder's identifiers from the
 * project and checks their size against the layout. The space after the last entry, up to
 * totalBlocks blocks past the start, is zero-filled.
 */
#include "engine/fs/udf/udfstructurewriter.h"

#include <vector>

#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::udf {

namespace {

// One block long, in the partition that holds the structures; the unique id is cut to 32 bits.
LongAd entryAddress(const UdfVolume& v, const UdfEntry& e)
{
    LongAd ad;
    ad.length = blockSize;
    ad.block = e.entryBlock;
    ad.partition = v.structurePartition();
    ad.uniqueId = uint32_t(e.uniqueId);
    return ad;
}

// A folder's file identifiers, padded to whole blocks, into `bytes` (reused
// from folder to folder). False when they are not the size laid out for
// them: the names are made again here, from a project that may have changed.
bool directoryBytes(const UdfVolume& v, uint32_t index, std::vector<uint8_t>& bytes, std::vector<uint8_t>& scratch)
{
    const UdfTree& tree = *v.tree;
    const UdfFolder& dir = tree.folder(index);
    bytes.clear();
    bytes.reserve(size_t(dir.dataBlocks()) * blockSize);
    // Block where the next identifier starts, recorded in its own tag: dataBlock 100 with 2100
    // bytes appended gives 102.
    const auto here = [&] { return dir.dataBlock + uint32_t(bytes.size() / blockSize); };
    // The parent identifier comes first and has no name.
    appendFileIdentifier(bytes, here(), v.traits(), fcParent | fcDirectory, entryAddress(v, tree.entryOf(dir.parent)),
                         {});
    tree.eachChild(index, [&](const UdfEntry& c, size_t at) {
        uint8_t fc = 0;
        if (c.isDir())
            fc |= fcDirectory;
        if (c.node->hidden)
            fc |= fcHidden;
        appendFileIdentifier(bytes, here(), v.traits(), fc, entryAddress(v, c), tree.name(dir, at, scratch));
    });
    // Compared before padding, against the unpadded size the layout assigned.
    if (bytes.size() != dir.dataBytes)
        return false;
    bytes.resize(size_t(dir.dataBlocks()) * blockSize, 0);
    return true;
}

} // namespace

Result<void> writeFileSystemStructures(const UdfVolume& v, LayoutContext& ctx, SectorWriter& out,
                                       uint32_t totalBlocks)
{
    // Start of this output, used for the final zero fill.
    const uint64_t first = out.position();
    Block b {};
    // The descriptor and its terminator take fileSetBlock and the block after; computeBlocks
    // assigns entries from fileSetBlock + 2 on.
    buildFileSet(b, v.fileSetBlock, v.traits(), v.text(), entryAddress(v, v.tree->root()));
    if (auto r = out.write(b.data(), 1); !r)
        return r;
    buildTerminating(b, v.fileSetBlock + 1, v.traits().tagVersion);
    if (auto r = out.write(b.data(), 1); !r)
        return r;

    // One entry description and one identifier buffer serve every entry:
    // a hundred thousand files must not cost a hundred thousand allocations.
    FileEntryInfo info;
    std::vector<uint8_t> dir;
    std::vector<uint8_t> name;
    Result<void> failed;
    const auto write = [&](const UdfEntry& e) -> Result<void> {
        if (ctx.canceled())
            return makeError(errc::Canceled, "canceled");
        const ProjectNode& node = *e.node;
        // Every field that differs between entries is reset here, because info is reused.
        info.blocksRecorded = 0;
        info.longAds = false;
        info.allocation.clear();
        info.fileType = e.isDir() ? ftDirectory : ftRegular;
        info.linkCount = v.tree->linkCount(e);
        info.uniqueId = e.uniqueId;
        info.created = udfTimeOf(node.times.created);
        info.modified = udfTimeOf(node.times.modified);
        info.accessed = udfTimeOf(node.times.accessed);
        const UdfFolder* folder = e.isDir() ? &v.tree->folder(e.folder) : nullptr;
        if (folder) {
            info.informationLength = folder->dataBytes;
            info.blocksRecorded = folder->dataBlocks();
            info.allocation.resize(8);
            // A folder's identifiers are one recorded extent, described by a single short_ad.
            putShortAd(info.allocation, 0, ShortAd { folder->dataBytes, ExtentType::Recorded, folder->dataBlock });
        } else {
            info.informationLength = node.size;
            const auto extents = ctx.files().extentsOf(&node);
            // Empty files, or files without extents, get no allocation descriptors and zero
            // recorded blocks.
            if (extents && node.size > 0) {
                v.fileAllocation(*extents, info.blocksRecorded, info.allocation);
                info.longAds = v.fileDataLongAds();
            }
        }
        // Built where it will be sent from: one copy fewer per entry.
        auto entry = out.appendBlocks(1);
        if (!entry)
            return entry.error();
        // buildFileEntry fails when the descriptors do not fit one block; checkAllocationFits in
        // the file set writer checks the same limit before writing starts.
        if (!buildFileEntry(std::span<uint8_t, blockSize>(*entry, blockSize), e.entryBlock, v.traits(), info))
            return makeError(errc::UnsupportedFormat,
                             "UDF: file too fragmented for one file entry: " + node.path());
        if (folder) {
            if (!directoryBytes(v, e.folder, dir, name))
                return makeError(errc::LayoutMismatch, "layout: the project changed after it was laid out: " +
                                                           node.path());
            return out.write(dir.data(), folder->dataBlocks());
        }
        return {};
    };
    // inBlockOrder stops at the first false result, and failed still holds that entry's error;
    // cancellation is checked once per entry.
    if (!v.tree->inBlockOrder([&](const UdfEntry& e) { return bool(failed = write(e)); }))
        return failed;
    // Pads the structures to the block count reserved during layout.
    return out.zeroTo(first + totalBlocks);
}

} // namespace corvanth::engine::udf
