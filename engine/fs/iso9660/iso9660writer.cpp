#include "engine/fs/iso9660/iso9660writer.h"

#include "engine/fs/common/volumedescriptor.h"
#include "engine/fs/iso9660/iso9660names.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine {

Result<void> Iso9660Writer::computeBlocks(LayoutContext &ctx)
{
    const ImageOptions &o = ctx.options();
    m_created = o.hasVolumeTime ? o.volumeTime : CivilDateTime::nowUtc();
    Iso9660Names names(o);
    iso::IsoDirTree::Options treeOptions;
    treeOptions.multiExtent = o.isoLevel == IsoLevel::Level3;
    if (o.rockRidge) {
        treeOptions.systemUse = &m_rockRidge;
        // POSIX readers follow the relocation; the others see the folder.
        treeOptions.relocateDeep = !o.allowManyDirectories;
        treeOptions.relocationName = "RR_MOVED";
    }
    if (auto r = m_tree.build(ctx.tree().root(), names, treeOptions, m_created); !r)
        return r;
    m_tree.allocate(ctx.cursor());
    return {};
}

Result<void> Iso9660Writer::writeDescriptors(LayoutContext &ctx, SectorWriter &out)
{
    const ImageOptions &o = ctx.options();
    const IsoVolumeTexts &t = o.texts;
    iso::VolumeDescriptorFields f;
    f.systemId = Iso9660Names::aCharacters(t.systemId);
    f.volumeId = Iso9660Names::aCharacters(o.volumeLabel);
    f.volumeSetId = Iso9660Names::aCharacters(t.volumeSetId);
    f.publisherId = Iso9660Names::aCharacters(t.publisherId);
    f.preparerId = Iso9660Names::aCharacters(t.dataPreparerId);
    f.applicationId = Iso9660Names::aCharacters(t.applicationId);
    f.copyrightFileId = Iso9660Names::aCharacters(t.copyrightFileId);
    f.abstractFileId = Iso9660Names::aCharacters(t.abstractFileId);
    f.biblioFileId = Iso9660Names::aCharacters(t.biblioFileId);
    f.volumeSpaceBlocks = ctx.imageEnd();
    f.created = m_created;
    std::uint8_t block[2048];
    iso::buildVolumeDescriptor(f, m_tree, block);
    return out.write(block, 1);
}

Result<void> Iso9660Writer::writeData(LayoutContext &ctx, SectorWriter &out) { return m_tree.write(out, ctx.files()); }

} // namespace corvanth::engine
