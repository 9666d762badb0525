/*
 * Pass 1 (buildTree) fixes the volume time, builds the shared directory tree and reserves its
 * blocks through the layout cursor. Pass 2 serializes what pass 1 computed: one volume descriptor,
 * then the tree's records. buildTree must run first, because writeDescriptors reads m_created and
 * the allocated tree, and writeData writes the blocks in the order allocate() took them.
 */
#include "engine/fs/common/isotreewriter.h"

#include "engine/fs/common/volumedescriptor.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine::iso {

Result<void> IsoTreeWriter::buildTree(LayoutContext &ctx, const IsoNamer &names, const IsoDirTree::Options &options)
{
    const ImageOptions &o = ctx.options();
    // The same time is given to the tree as the root records' date and to the descriptor as its
    // creation date, so the two always agree.
    m_created = o.hasVolumeTime ? o.volumeTime : CivilDateTime::nowUtc();
    if (auto r = m_tree.build(ctx.tree().root(), names, options, m_created); !r)
        return r;
    m_tree.allocate(ctx.cursor());
    return {};
}

Result<void> IsoTreeWriter::writeDescriptors(LayoutContext &ctx, SectorWriter &out)
{
    const ImageOptions &o = ctx.options();
    const IsoVolumeTexts &t = o.texts;
    VolumeDescriptorFields f;
    f.supplementary = m_supplementary;
    f.systemId = m_encode(t.systemId);
    f.volumeId = m_encode(o.volumeLabel);
    f.volumeSetId = m_encode(t.volumeSetId);
    f.publisherId = m_encode(t.publisherId);
    f.preparerId = m_encode(t.dataPreparerId);
    f.applicationId = m_encode(t.applicationId);
    f.copyrightFileId = m_encode(t.copyrightFileId);
    f.abstractFileId = m_encode(t.abstractFileId);
    f.biblioFileId = m_encode(t.biblioFileId);
    f.volumeSpaceBlocks = ctx.imageEnd();
    f.created = m_created;
    // One block, matching descriptorCount(); every field is taken from f and m_tree, and the texts
    // pass through m_encode.
    std::uint8_t block[2048];
    buildVolumeDescriptor(f, m_tree, block);
    return out.write(block, 1);
}

Result<void> IsoTreeWriter::writeData(LayoutContext &ctx, SectorWriter &out) { return m_tree.write(out, ctx.files()); }

} // namespace corvanth::engine::iso
