/*
 * Fills one 2048-byte ISO 9660 volume descriptor, primary or Joliet supplementary, from the
 * caller's encoded texts and the tree's path table and root record; putField cuts and pads each
 * text to its field in either encoding.
 */
#include "engine/fs/common/volumedescriptor.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/isodirtree.h"

namespace corvanth::engine::iso {

namespace {

// A text field: plain bytes padded with spaces, or UCS-2 padded with UCS-2
// spaces and never cut inside a character.
void putField(std::uint8_t *p, std::size_t len, const std::string &text, bool ucs2)
{
    if (!ucs2) {
        putText(p, len, text);
        return;
    }
    // Copies whole UCS-2 units only, then pads with 00 20 pairs; in an odd 37-byte field a 40-byte
    // text copies 36 bytes and the last byte becomes 0.
    std::size_t n = std::min(text.size(), len) & ~std::size_t(1);
    std::memcpy(p, text.data(), n);
    for (; n + 1 < len; n += 2) {
        p[n] = 0;
        p[n + 1] = ' ';
    }
    if (n < len)
        p[n] = 0;
}

} // namespace

void buildVolumeDescriptor(const VolumeDescriptorFields &f, const IsoDirTree &tree, std::uint8_t *out)
{
    const bool u = f.supplementary;
    // Zeroing first leaves every byte not written below, reserved areas included, at zero.
    std::memset(out, 0, 2048);
    out[0] = u ? 2 : 1;
    std::memcpy(out + 1, "CD001", 5);
    out[6] = 1;
    putField(out + 8, 32, f.systemId, u);
    putField(out + 40, 32, f.volumeId, u);
    put32both(out + 80, std::uint32_t(f.volumeSpaceBlocks));
    if (u) {
        // UCS-2 level 3.
        out[88] = '%';
        out[89] = '/';
        out[90] = 'E';
    }
    put16both(out + 120, 1);
    put16both(out + 124, 1);
    put16both(out + 128, 2048);
    put32both(out + 132, tree.pathTableBytes());
    put32le(out + 140, std::uint32_t(tree.lPathTableLba()));
    put32be(out + 148, std::uint32_t(tree.mPathTableLba()));
    tree.rootRecord(out + 156);
    putField(out + 190, 128, f.volumeSetId, u);
    putField(out + 318, 128, f.publisherId, u);
    putField(out + 446, 128, f.preparerId, u);
    putField(out + 574, 128, f.applicationId, u);
    putField(out + 702, 37, f.copyrightFileId, u);
    putField(out + 739, 37, f.abstractFileId, u);
    putField(out + 776, 37, f.biblioFileId, u);
    encodeVolumeDate(f.created, out + 813);
    // The creation time also stands as the modification time; the expiration and effective dates
    // stay unset.
    encodeVolumeDate(f.created, out + 830);
    encodeUnsetVolumeDate(out + 847);
    encodeUnsetVolumeDate(out + 864);
    out[881] = 1;
}

} // namespace corvanth::engine::iso
