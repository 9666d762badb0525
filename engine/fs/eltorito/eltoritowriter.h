#pragma once
// El Torito boot support: the boot record in the ISO 9660 descriptor set,
// the boot catalogue (validation entry + default entry from BootOptions) and
// the boot image itself, placed right after the catalogue. The image is
// checked in pass 1: it must exist, a floppy emulation needs exactly the
// floppy's size, a hard-disk emulation needs a master boot record with one
// partition, and the sectors to load must lie inside the image. A mismatch
// fails the layout with errc::BootImageInvalid. Layout/producer thread only.

#include <cstdint>
#include <string>

#include "engine/layout/imageoptions.h"
#include "engine/layout/layoutwriter.h"

namespace corvanth::engine {

class ElToritoWriter : public LayoutWriter {
public:
    const char *name() const override { return "El Torito"; }
    std::uint32_t descriptorCount() const override { return 1; }
    int descriptorOrder() const override { return 10; }

    Result<void> computeBlocks(LayoutContext &ctx) override;
    Result<void> writeDescriptors(LayoutContext &ctx, SectorWriter &out) override;
    Result<void> writeData(LayoutContext &ctx, SectorWriter &out) override;

    // The 2048-byte catalogue block for the options and image position.
    static void buildCatalog(const BootOptions &boot, std::uint64_t imageLba, std::uint8_t systemType,
                             std::uint8_t *out);
    // Size a floppy emulation needs, 0 for the others.
    static std::uint64_t floppyBytes(BootEmulation e);

private:
    BootOptions m_boot;
    std::uint64_t m_imageSize = 0;
    std::uint64_t m_catalogLba = 0;
    std::uint64_t m_imageLba = 0;
    std::uint8_t m_systemType = 0;
};

} // namespace corvanth::engine
