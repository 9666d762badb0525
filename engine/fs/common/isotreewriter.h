#pragma once
// What the ISO 9660 and the Joliet writers share: one directory tree built
// from the project, one volume descriptor whose texts come from the image
// options through the tree's own encoder (d-characters or UCS-2), and the
// tree's records as the writer's data. Layout/producer thread only.

#include <string>

#include "engine/fs/common/isodirtree.h"
#include "engine/layout/layoutwriter.h"

namespace corvanth::engine::iso {

class IsoTreeWriter : public LayoutWriter {
public:
    std::uint32_t descriptorCount() const override { return 1; }

    Result<void> writeDescriptors(LayoutContext &ctx, SectorWriter &out) override;
    Result<void> writeData(LayoutContext &ctx, SectorWriter &out) override;

    const IsoDirTree &tree() const { return m_tree; }

protected:
    using TextEncoder = std::string (*)(const std::string &utf8);

    // supplementary: the Joliet descriptor (type 2 with the UCS-2 escape).
    IsoTreeWriter(bool supplementary, TextEncoder encode) : m_supplementary(supplementary), m_encode(encode) {}

    // Pass 1: takes the volume time, builds the tree and allocates its blocks.
    Result<void> buildTree(LayoutContext &ctx, const IsoNamer &names, const IsoDirTree::Options &options);

private:
    bool m_supplementary;
    TextEncoder m_encode;
    IsoDirTree m_tree;
    CivilDateTime m_created;
};

} // namespace corvanth::engine::iso
