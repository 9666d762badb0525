#include "engine/fs/iso9660/iso9660writer.h"

#include "engine/fs/iso9660/iso9660names.h"
#include "engine/layout/layoutcontext.h"

namespace corvanth::engine {

Iso9660Writer::Iso9660Writer() : IsoTreeWriter(false, &Iso9660Names::aCharacters) {}

Result<void> Iso9660Writer::computeBlocks(LayoutContext &ctx)
{
    const ImageOptions &o = ctx.options();
    // The tree asks the namer again while it writes.
    const Iso9660Names &names = m_names.emplace(o);
    iso::IsoDirTree::Options treeOptions;
    treeOptions.multiExtent = o.isoLevel == IsoLevel::Level3;
    if (o.rockRidge) {
        treeOptions.systemUse = &m_rockRidge;
        // POSIX readers follow the relocation; the others see the folder.
        treeOptions.relocateDeep = !o.allowManyDirectories;
        treeOptions.relocationName = "RR_MOVED";
    }
    return buildTree(ctx, names, treeOptions);
}

} // namespace corvanth::engine
