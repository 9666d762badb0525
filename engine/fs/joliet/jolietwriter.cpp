#include "engine/fs/joliet/jolietwriter.h"

#include "engine/fs/common/volumedescriptor.h"
#include "engine/fs/joliet/jolietnames.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine {

Result<void> JolietWriter::computeBlocks(LayoutContext &ctx)
{
    const ImageOptions &o = ctx.options();
    m_created = o.hasVolumeTime ? o.volumeTime : CivilDateTime::nowUtc();
    JolietNames names;
    // Joliet shares the ISO tree's file extents, so big files at level 3 get
    // the same multi-extent records here.
    if (auto r = m_tree.build(ctx.tree().root(), names, o.isoLevel == IsoLevel::Level3, m_created); !r)
        return r;
    m_tree.allocate(ctx.cursor());
    return {};
}

Result<void> JolietWriter::writeDescriptors(LayoutContext &ctx, SectorWriter &out)
{
    const ImageOptions &o = ctx.options();
    const IsoVolumeTexts &t = o.texts;
    iso::VolumeDescriptorFields f;
    f.supplementary = true;
    f.systemId = JolietNames::ucs2(t.systemId);
    f.volumeId = JolietNames::ucs2(o.volumeLabel);
    f.volumeSetId = JolietNames::ucs2(t.volumeSetId);
    f.publisherId = JolietNames::ucs2(t.publisherId);
    f.preparerId = JolietNames::ucs2(t.dataPreparerId);
    f.applicationId = JolietNames::ucs2(t.applicationId);
    f.copyrightFileId = JolietNames::ucs2(t.copyrightFileId);
    f.abstractFileId = JolietNames::ucs2(t.abstractFileId);
    f.biblioFileId = JolietNames::ucs2(t.biblioFileId);
    f.volumeSpaceBlocks = ctx.imageEnd();
    f.created = m_created;
    std::uint8_t block[2048];
    iso::buildVolumeDescriptor(f, m_tree, block);
    return out.write(block, 1);
}

Result<void> JolietWriter::writeData(LayoutContext &ctx, SectorWriter &out) { return m_tree.write(out, ctx.files()); }

} // namespace corvanth::engine
