#include "engine/fs/udf/udfvolumewriter.h"

#include <vector>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udftag.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"

namespace corvanth::engine::udf {

namespace {

void buildSparingTable(Block& b, uint64_t lba, const UdfVolume& v)
{
    b.fill(0);
    putUdfId(b, 16, "*UDF Sparing Table", v.traits().revision);
    put16(b, 48, UdfVolume::spareEntries);
    put32(b, 52, 0); // sequence number
    for (uint32_t i = 0; i < UdfVolume::spareEntries; ++i) {
        put32(b, 56 + 8 * i, 0xFFFFFFF0); // available for remapping
        put32(b, 60 + 8 * i, uint32_t(v.spareArea + uint64_t(i) * UdfVolume::packetLength));
    }
    finishTag(std::span(b).first(56 + 8 * UdfVolume::spareEntries), 0, v.traits().tagVersion,
              uint32_t(lba));
}

} // namespace

UdfVolumeWriter::UdfVolumeWriter(std::shared_ptr<UdfVolume> volume) : m_volume(std::move(volume)) {}

Result<void> UdfVolumeWriter::computeBlocks(LayoutContext& ctx)
{
    UdfVolume& v = *m_volume;
    BlockCursor& cur = ctx.cursor();
    v.sessionStart = ctx.sessionStart();
    m_first = cur.position();
    v.mainVds = cur.allocate(UdfVolume::vdsBlocks);
    v.reserveVds = cur.allocate(UdfVolume::vdsBlocks);
    v.integrity = cur.allocate(2);
    if (v.isSparable())
        v.sparingTables = { cur.allocate(1), cur.allocate(1) };
    if (auto r = cur.advanceTo(v.sessionStart + 256); !r)
        return makeError(errc::LayoutMismatch, "UDF: no room for the anchor at block 256");
    m_anchor = cur.allocate(1);
    m_end = cur.position();
    return {};
}

Result<void> UdfVolumeWriter::writeDescriptors(LayoutContext&, SectorWriter& out)
{
    Block b {};
    for (const char* id : { "BEA01", m_volume->traits().nsr03 ? "NSR03" : "NSR02", "TEA01" }) {
        buildVolumeStructure(b, id);
        if (auto r = out.write(b.data(), 1); !r)
            return r;
    }
    return {};
}

Result<void> UdfVolumeWriter::writeData(LayoutContext&, SectorWriter& out)
{
    const UdfVolume& v = *m_volume;
    if (auto r = out.expectAt(m_first); !r)
        return r;
    std::vector<Block> seq;
    v.buildVolumeSequence(seq, v.mainVds);
    if (auto r = out.write(seq.front().data(), seq.size()); !r)
        return r;
    v.buildVolumeSequence(seq, v.reserveVds);
    if (auto r = out.write(seq.front().data(), seq.size()); !r)
        return r;
    Block b {};
    v.buildIntegrity(b, v.integrity);
    if (auto r = out.write(b.data(), 1); !r)
        return r;
    buildTerminating(b, uint32_t(v.integrity + 1), v.traits().tagVersion);
    if (auto r = out.write(b.data(), 1); !r)
        return r;
    if (v.isSparable()) {
        for (uint64_t t : v.sparingTables) {
            buildSparingTable(b, t, v);
            if (auto r = out.write(b.data(), 1); !r)
                return r;
        }
    }
    if (auto r = out.zeroTo(m_anchor); !r)
        return r;
    v.buildAnchorAt(b, m_anchor);
    if (auto r = out.write(b.data(), 1); !r)
        return r;
    return out.zeroTo(m_end);
}

} // namespace corvanth::engine::udf
