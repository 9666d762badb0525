#pragma once
// The ISO 9660 tree of an image: the primary volume descriptor, the L and M
// path tables and the directories, pointing at the shared file data. Files
// of 4 GiB and more are split into several extents at level 3; the builder
// refuses them at the other levels before layout. With Rock Ridge the records
// carry its entries and folders deeper than 8 levels are relocated (unless
// many directories are allowed). Layout/producer thread only.

#include "engine/fs/common/isodirtree.h"
#include "engine/fs/rockridge/rockridgeentries.h"
#include "engine/layout/layoutwriter.h"

namespace corvanth::engine {

class Iso9660Writer : public LayoutWriter {
public:
    const char *name() const override { return "ISO 9660"; }
    std::uint32_t descriptorCount() const override { return 1; }
    int descriptorOrder() const override { return 0; }

    Result<void> computeBlocks(LayoutContext &ctx) override;
    Result<void> writeDescriptors(LayoutContext &ctx, SectorWriter &out) override;
    Result<void> writeData(LayoutContext &ctx, SectorWriter &out) override;

    const iso::IsoDirTree &tree() const { return m_tree; }

private:
    iso::IsoDirTree m_tree;
    RockRidgeEntries m_rockRidge;
    CivilDateTime m_created;
};

} // namespace corvanth::engine
