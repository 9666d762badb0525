#include "engine/fs/joliet/jolietwriter.h"

#include "engine/fs/joliet/jolietnames.h"
#include "engine/layout/layoutcontext.h"

namespace corvanth::engine {

JolietWriter::JolietWriter() : IsoTreeWriter(true, &JolietNames::ucs2) {}

Result<void> JolietWriter::computeBlocks(LayoutContext &ctx)
{
    // Joliet shares the ISO tree's file extents, so big files at level 3 get
    // the same multi-extent records here.
    iso::IsoDirTree::Options treeOptions;
    treeOptions.multiExtent = ctx.options().isoLevel == IsoLevel::Level3;
    return buildTree(ctx, m_names, treeOptions);
}

} // namespace corvanth::engine
