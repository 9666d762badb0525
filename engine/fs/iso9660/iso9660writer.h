#pragma once
// The ISO 9660 tree of an image: the primary volume descriptor, the L and M
// path tables and the directories, pointing at the shared file data. Files
// of 4 GiB and more are split into several extents at level 3; the builder
// refuses them at the other levels before layout. With Rock Ridge the records
// carry its entries and folders deeper than 8 levels are relocated (unless
// many directories are allowed). Layout/producer thread only.

#include <optional>

#include "engine/fs/common/isotreewriter.h"
#include "engine/fs/iso9660/iso9660names.h"
#include "engine/fs/rockridge/rockridgeentries.h"

namespace corvanth::engine {

class Iso9660Writer : public iso::IsoTreeWriter {
public:
    Iso9660Writer();

    const char *name() const override { return "ISO 9660"; }
    int descriptorOrder() const override { return 0; }

    Result<void> computeBlocks(LayoutContext &ctx) override;

private:
    RockRidgeEntries m_rockRidge;
    std::optional<Iso9660Names> m_names;
};

} // namespace corvanth::engine
