#pragma once
// The Joliet tree of an image: a supplementary volume descriptor (UCS-2
// level 3), its own path tables and directories with Unicode names, pointing
// at the same file data as the ISO 9660 tree. Layout/producer thread only.

#include "engine/fs/common/isotreewriter.h"
#include "engine/fs/joliet/jolietnames.h"

namespace corvanth::engine {

class JolietWriter : public iso::IsoTreeWriter {
public:
    JolietWriter();

    const char *name() const override { return "Joliet"; }
    int descriptorOrder() const override { return 20; }

    Result<void> computeBlocks(LayoutContext &ctx) override;

private:
    JolietNames m_names; // the tree asks it again while it writes
};

} // namespace corvanth::engine
