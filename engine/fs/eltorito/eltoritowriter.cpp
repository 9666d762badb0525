/*
 * Writes the El Torito boot parts of an image in three calls made in order: computeBlocks reads
 * the boot options, checks the boot image against its emulation and reserves one block for the
 * catalogue followed by the image's blocks; writeDescriptors writes the boot record that points at
 * the catalogue; writeData writes the catalogue and then copies the image into the reserved
 * blocks. The checked options, image size, system type and block addresses are kept in members
 * between the calls, so writeData relies on computeBlocks having run first.
 */
#include "engine/fs/eltorito/eltoritowriter.h"

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "engine/fs/common/isobytes.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/stream/filecontentstream.h"

namespace corvanth::engine {

namespace {

Result<void> invalid(const std::string &why) { return makeError(errc::BootImageInvalid, "boot image: " + why); }

// The media type codes an El Torito default entry uses; an unlisted value falls back to 0, no
// emulation.
std::uint8_t mediaType(BootEmulation e)
{
    switch (e) {
    case BootEmulation::None:
        return 0;
    case BootEmulation::Floppy12:
        return 1;
    case BootEmulation::Floppy144:
        return 2;
    case BootEmulation::Floppy288:
        return 3;
    case BootEmulation::HardDisk:
        return 4;
    }
    return 0;
}

// The platform ID codes of the El Torito validation entry; an unlisted value falls back to 0, x86.
std::uint8_t platformId(BootPlatform p)
{
    switch (p) {
    case BootPlatform::X86:
        return 0;
    case BootPlatform::PowerPC:
        return 1;
    case BootPlatform::Mac:
        return 2;
    }
    return 0;
}

} // namespace

// Exact byte size the image must have for each floppy emulation; 0 for the others tells
// computeBlocks to skip the size check.
std::uint64_t ElToritoWriter::floppyBytes(BootEmulation e)
{
    switch (e) {
    case BootEmulation::Floppy12:
        return 1228800;
    case BootEmulation::Floppy144:
        return 1474560;
    case BootEmulation::Floppy288:
        return 2949120;
    default:
        return 0;
    }
}

Result<void> ElToritoWriter::computeBlocks(LayoutContext &ctx)
{
    m_boot = ctx.options().boot;
    auto size = FileContentStream::probe(m_boot.imagePath);
    if (!size)
        return invalid("cannot use \"" + m_boot.imagePath + "\" (" + size.error().text + ")");
    m_imageSize = *size;
    if (m_imageSize == 0)
        return invalid("\"" + m_boot.imagePath + "\" is empty");

    const std::uint64_t floppy = floppyBytes(m_boot.emulation);
    if (floppy && m_imageSize != floppy)
        return invalid("a floppy emulation needs an image of exactly " + std::to_string(floppy) + " bytes; \"" +
                       m_boot.imagePath + "\" has " + std::to_string(m_imageSize));
    m_systemType = 0;
    if (m_boot.emulation == BootEmulation::HardDisk) {
        // The catalogue names the partition type of the image's only partition.
        std::uint8_t mbr[512] = {};
        const int fd = ::open(m_boot.imagePath.c_str(), O_RDONLY | O_CLOEXEC);
        // The file is closed before the result is checked, so each path out of this block leaves
        // no descriptor open; a short read counts as a failure.
        const bool read = fd >= 0 && ::pread(fd, mbr, sizeof mbr, 0) == ssize_t(sizeof mbr);
        if (fd >= 0)
            ::close(fd);
        if (!read || mbr[510] != 0x55 || mbr[511] != 0xAA)
            return invalid("a hard-disk emulation needs an image starting with a master boot record");
        int used = 0;
        // Looks at the type byte (offset 4) of each of the four 16-byte partition entries starting
        // at 446; a nonzero type counts as used.
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t type = mbr[446 + 16 * i + 4];
            if (type != 0) {
                ++used;
                // Keeps the type of the last used entry; once used is checked to be 1, that is the
                // only partition's type.
                m_systemType = type;
            }
        }
        if (used != 1)
            return invalid("a hard-disk emulation needs exactly one partition in the image, found " +
                           std::to_string(used));
    }
    if (m_boot.emulation == BootEmulation::None) {
        if (m_boot.sectorCount < 1 || m_boot.sectorCount > 0xFFFF)
            return invalid("the sectors to load must be 1 to 65535, not " + std::to_string(m_boot.sectorCount));
        // The limit is the image rounded up to whole 2048-byte blocks, since the padding is
        // written too: a 2048-byte image allows up to 4 sectors of 512 bytes, and 9 sectors (4608
        // bytes) are refused.
        if (std::uint64_t(m_boot.sectorCount) * 512 > (m_imageSize + 2047) / 2048 * 2048)
            return invalid(std::to_string(m_boot.sectorCount) + " sectors of 512 bytes to load, but the image has " +
                           std::to_string(m_imageSize) + " bytes");
    }
    // The segment is written as a 16-bit field, so anything outside 0 to 0xFFFF is refused.
    if (m_boot.loadSegment < 0 || m_boot.loadSegment > 0xFFFF)
        return invalid("load segment out of range");

    // The catalogue takes one block and the image the next whole blocks, e.g. 1474560 bytes take
    // 720; writeData writes both back to back from m_catalogLba, so it depends on these two being
    // allocated consecutively.
    m_catalogLba = ctx.cursor().allocate(1);
    m_imageLba = ctx.cursor().allocate((m_imageSize + 2047) / 2048);
    return {};
}

Result<void> ElToritoWriter::writeDescriptors(LayoutContext &, SectorWriter &out)
{
    std::uint8_t b[2048] = {};
    // Boot record descriptor: type 0, "CD001", version 1, the El Torito system identifier, and the
    // catalogue's block number as a little-endian 32-bit value at offset 71.
    b[0] = 0;
    std::memcpy(b + 1, "CD001", 5);
    b[6] = 1;
    std::memcpy(b + 7, "EL TORITO SPECIFICATION", 23);
    iso::put32le(b + 71, std::uint32_t(m_catalogLba));
    return out.write(b, 1);
}

void ElToritoWriter::buildCatalog(const BootOptions &boot, std::uint64_t imageLba, std::uint8_t systemType,
                                  std::uint8_t *out)
{
    std::memset(out, 0, 2048);
    // Validation entry.
    out[0] = 1;
    out[1] = platformId(boot.platform);
    // The developer ID is cut to the 24 bytes of its field; a shorter one leaves the rest zero
    // from the memset.
    const std::size_t idLen = std::min<std::size_t>(boot.developerId.size(), 24);
    std::memcpy(out + 4, boot.developerId.data(), idLen);
    out[30] = 0x55;
    out[31] = 0xAA;
    // Sums the entry's sixteen little-endian 16-bit words while the checksum field is still zero,
    // then stores the two's complement so the whole entry sums to 0 mod 65536; a sum of 0 gives
    // 0x10000, which the cast turns into 0.
    std::uint16_t sum = 0;
    for (int i = 0; i < 32; i += 2)
        sum = std::uint16_t(sum + (out[i] | (out[i + 1] << 8)));
    iso::put16le(out + 28, std::uint16_t(0x10000 - sum));
    // Default entry.
    std::uint8_t *e = out + 32;
    // 0x88 marks the default entry bootable, 0x00 not bootable.
    e[0] = boot.bootIndicator ? 0x88 : 0x00;
    e[1] = mediaType(boot.emulation);
    iso::put16le(e + 2, std::uint16_t(boot.loadSegment));
    e[4] = systemType;
    // Emulated media load one virtual sector; the BIOS reads the rest itself.
    const int count = boot.emulation == BootEmulation::None ? boot.sectorCount : 1;
    iso::put16le(e + 6, std::uint16_t(count));
    iso::put32le(e + 8, std::uint32_t(imageLba));
}

Result<void> ElToritoWriter::writeData(LayoutContext &ctx, SectorWriter &out)
{
    // Fails if the writer is not at the catalogue block reserved in computeBlocks.
    if (auto r = out.expectAt(m_catalogLba); !r)
        return r;
    std::uint8_t cat[2048];
    buildCatalog(m_boot, m_imageLba, m_systemType, cat);
    if (auto r = out.write(cat, 1); !r)
        return r;

    FileContentStream image(m_boot.imagePath, m_imageSize);
    if (auto r = image.open(); !r)
        return r;
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[1 << 16]);
    std::uint64_t left = m_imageSize;
    // Copies at most 64 KiB per read and checks for cancellation before each read; exactly
    // m_imageSize bytes are written, even if the file has grown since computeBlocks.
    while (left > 0) {
        if (ctx.canceled())
            return makeError(errc::Canceled, "canceled");
        auto n = image.read(buf.get(), std::size_t(std::min<std::uint64_t>(left, 1 << 16)));
        if (!n)
            return n.error();
        // A read of 0 before m_imageSize bytes means the file shrank after computeBlocks measured
        // it, and the blocks already reserved could not be filled.
        if (*n == 0)
            return makeError(errc::ReadFailed, "boot image became shorter: " + m_boot.imagePath);
        if (auto r = out.writeBytes(buf.get(), *n); !r)
            return r;
        left -= *n;
    }
    // Fills the rest of the last block of the image, e.g. 1000 of 2048 bytes for a 3096-byte
    // image.
    return out.padToBlock();
}

} // namespace corvanth::engine
