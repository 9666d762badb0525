#pragma once
// The Joliet tree of an image: a supplementary volume descriptor (UCS-2
// level 3), its own path tables and directories with Unicode names, pointing
// at the same file data as the ISO 9660 tree. Layout/producer thread only.

#include "engine/fs/common/isodirtree.h"
#include "engine/layout/layoutwriter.h"

namespace corvanth::engine {

class JolietWriter : public LayoutWriter {
public:
    const char *name() const override { return "Joliet"; }
    std::uint32_t descriptorCount() const override { return 1; }
    int descriptorOrder() const override { return 20; }

    Result<void> computeBlocks(LayoutContext &ctx) override;
    Result<void> writeDescriptors(LayoutContext &ctx, SectorWriter &out) override;
    Result<void> writeData(LayoutContext &ctx, SectorWriter &out) override;

    const iso::IsoDirTree &tree() const { return m_tree; }

private:
    iso::IsoDirTree m_tree;
    CivilDateTime m_created;
};

} // namespace corvanth::engine
