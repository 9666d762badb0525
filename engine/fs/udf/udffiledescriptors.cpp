/*
 * Builds UDF file-side descriptors into caller buffers: the file set descriptor, the file entry or
 * extended file entry, and file identifier descriptors appended to a folder's byte stream. Each
 * builder clears or sizes its area, writes fields at fixed ECMA-167 offsets, and calls finishTag
 * last so that it sees the final bytes and location. RevisionTraits chooses between plain and
 * extended entries, sets the tag version, and decides whether file identifiers carry the unique
 * id.
 */
#include "engine/fs/udf/udffiledescriptors.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

void buildFileSet(Block& b, uint32_t location, const RevisionTraits& rt, const VolumeText& text,
                  const LongAd& root)
{
    b.fill(0);
    putTimestamp(b, 16, text.recorded);
    // Interchange level and maximum level are both 3, and the character set lists that follow are
    // both 1.
    put16(b, 28, 3);
    put16(b, 30, 3);
    put32(b, 32, 1);
    put32(b, 36, 1);
    putBytes(b, 48, ostaCs0CharacterSet());
    putBytes(b, 112, makeDString(text.label, 128));
    putBytes(b, 240, ostaCs0CharacterSet());
    putBytes(b, 304, makeDString(text.label, 32));
    putLongAd(b, 400, root);
    putDomainId(b, 416, rt.revision);
    // Only the first 512 bytes make up the descriptor, so the tag covers those alone.
    finishTag(std::span(b).first(512), tagFileSet, rt.tagVersion, location);
}

bool buildFileEntry(std::span<uint8_t, blockSize> b, uint32_t location, const RevisionTraits& rt,
                    const FileEntryInfo& info)
{
    std::fill(b.begin(), b.end(), uint8_t(0));
    const bool ext = rt.extendedEntries;
    const size_t fixed = ext ? 216 : 176;
    // The allocation descriptors must fit after the fixed part. On failure the block is left all
    // zero.
    if (fixed + info.allocation.size() > blockSize)
        return false;
    // ICB tag: strategy 4, one entry, no parent link.
    put16(b, 20, 4);
    put16(b, 24, 1);
    put8(b, 27, info.fileType);
    // ICB flags select the allocation descriptor form: 1 for long_ads, 0 for short_ads.
    put16(b, 34, info.longAds ? 1 : 0);
    put32(b, 36, 0xFFFFFFFF); // owner and group not recorded
    put32(b, 40, 0xFFFFFFFF);
    // Read (and search, for folders) for owner, group and others.
    const uint32_t perm = info.fileType == ftDirectory ? 0x5 : 0x4;
    // Each class takes five bits, with owner at bit 10, group at 5 and others at 0. A folder gets
    // 0x14A5, a file 0x1084.
    put32(b, 44, perm | (perm << 5) | (perm << 10));
    put16(b, 48, info.linkCount);
    put64(b, 56, info.informationLength);
    if (ext) {
        // The object size repeats the information length, since there are no streams.
        put64(b, 64, info.informationLength);
        put64(b, 72, info.blocksRecorded);
        putTimestamp(b, 80, info.accessed);
        putTimestamp(b, 92, info.modified);
        putTimestamp(b, 104, info.created);
        // The attribute time takes the modification time; the plain entry does the same below.
        putTimestamp(b, 116, info.modified);
        put32(b, 128, 1);
        putImplementationId(b, 168);
        put64(b, 200, info.uniqueId);
        // With no extended attributes, the allocation descriptors start right at fixed, where the
        // copy below puts them.
        put32(b, 208, 0);
        put32(b, 212, uint32_t(info.allocation.size()));
    } else {
        put64(b, 64, info.blocksRecorded);
        putTimestamp(b, 72, info.accessed);
        putTimestamp(b, 84, info.modified);
        putTimestamp(b, 96, info.modified);
        put32(b, 108, 1);
        putImplementationId(b, 128);
        put64(b, 160, info.uniqueId);
        put32(b, 168, 0);
        put32(b, 172, uint32_t(info.allocation.size()));
    }
    std::copy(info.allocation.begin(), info.allocation.end(), b.begin() + fixed);
    // The tag covers the fixed part plus the allocation descriptors, not the whole block.
    finishTag(b.first(fixed + info.allocation.size()),
              ext ? tagExtendedFileEntry : tagFileEntry, rt.tagVersion, location);
    return true;
}

void appendFileIdentifier(std::vector<uint8_t>& out, uint32_t location, const RevisionTraits& rt,
                          uint8_t characteristics, const LongAd& icb,
                          std::span<const uint8_t> name)
{
    const size_t start = out.size();
    const uint32_t size = fileIdentifierSize(uint32_t(name.size()));
    // New bytes are zeroed, so any space past the name is zero before tagging.
    out.resize(start + size, 0);
    std::span<uint8_t> d(out.data() + start, size);
    // The file version number is 1.
    put16(d, 16, 1);
    put8(d, 18, characteristics);
    // The name length is one byte, so names are limited to 255 bytes.
    put8(d, 19, uint8_t(name.size()));
    putLongAd(d, 20, icb, rt.revision >= 0x0200);
    // An implementation-use length of zero puts the name right at byte 38.
    put16(d, 36, 0);
    std::copy(name.begin(), name.end(), d.begin() + 38);
    finishTag(d, tagFileIdentifier, rt.tagVersion, location);
}

} // namespace corvanth::engine::udf
