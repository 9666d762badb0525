#include "engine/fs/udf/udfstructurewriter.h"

#include <vector>

#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::udf {

namespace {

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
// from folder to folder).
void directoryBytes(const UdfVolume& v, const UdfEntry& dir, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(size_t(dir.dataBlocks()) * blockSize);
    const auto here = [&] { return dir.dataBlock + uint32_t(bytes.size() / blockSize); };
    const UdfEntry& parent = dir.parent ? *dir.parent : dir;
    appendFileIdentifier(bytes, here(), v.traits(), fcParent | fcDirectory, entryAddress(v, parent), {});
    for (const auto& c : dir.children) {
        uint8_t fc = 0;
        if (c->isDir)
            fc |= fcDirectory;
        if (c->hidden)
            fc |= fcHidden;
        appendFileIdentifier(bytes, here(), v.traits(), fc, entryAddress(v, *c), c->name);
    }
    bytes.resize(size_t(dir.dataBlocks()) * blockSize, 0);
}

} // namespace

Result<void> writeFileSystemStructures(const UdfVolume& v, LayoutContext& ctx, SectorWriter& out,
                                       uint32_t totalBlocks)
{
    const uint64_t first = out.position();
    Block b {};
    buildFileSet(b, v.fileSetBlock, v.traits(), v.text(), entryAddress(v, *v.tree->order().front()));
    if (auto r = out.write(b.data(), 1); !r)
        return r;
    buildTerminating(b, v.fileSetBlock + 1, v.traits().tagVersion);
    if (auto r = out.write(b.data(), 1); !r)
        return r;

    // One entry description and one identifier buffer serve every entry:
    // a hundred thousand files must not cost a hundred thousand allocations.
    FileEntryInfo info;
    std::vector<uint8_t> dir;
    for (const UdfEntry* e : v.tree->order()) {
        if (ctx.canceled())
            return makeError(errc::Canceled, "canceled");
        const ProjectNode& node = *e->node;
        info.blocksRecorded = 0;
        info.longAds = false;
        info.allocation.clear();
        info.fileType = e->isDir ? ftDirectory : ftRegular;
        info.linkCount = e->linkCount;
        info.uniqueId = e->uniqueId;
        info.created = udfTimeOf(node.times.created);
        info.modified = udfTimeOf(node.times.modified);
        info.accessed = udfTimeOf(node.times.accessed);
        if (e->isDir) {
            info.informationLength = e->dataBytes;
            info.blocksRecorded = e->dataBlocks();
            info.allocation.resize(8);
            putShortAd(info.allocation, 0,
                       ShortAd { uint32_t(e->dataBytes), ExtentType::Recorded, e->dataBlock });
        } else {
            info.informationLength = node.size;
            const auto extents = ctx.files().extentsOf(&node);
            if (extents && node.size > 0) {
                v.fileAllocation(*extents, info.blocksRecorded, info.allocation);
                info.longAds = v.fileDataLongAds();
            }
        }
        // Built where it will be sent from: one copy fewer per entry.
        auto entry = out.appendBlocks(1);
        if (!entry)
            return entry.error();
        if (!buildFileEntry(std::span<uint8_t, blockSize>(*entry, blockSize), e->entryBlock, v.traits(), info))
            return makeError(errc::UnsupportedFormat,
                             "UDF: file too fragmented for one file entry: " + node.path());
        if (e->isDir) {
            directoryBytes(v, *e, dir);
            if (auto r = out.write(dir.data(), e->dataBlocks()); !r)
                return r;
        }
    }
    return out.zeroTo(first + totalBlocks);
}

} // namespace corvanth::engine::udf
