/*
 * Decodes a file entry or extended file entry block into EntryInfo: file type, size, modification
 * time, and either embedded data or a list of extents. The block is read through UdfVolumeMap, and
 * its tag and recorded location are checked. The code then walks short or long allocation
 * descriptors, following NextExtent links into allocation extent descriptor blocks up to
 * maxAllocationChain times.
 */
#include "engine/fs/udf/udfentryreader.h"

#include <algorithm>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfdescriptors.h"
#include "engine/fs/udf/udftag.h"
#include "engine/fs/udf/udfvolumemap.h"

namespace corvanth::engine::udf {

namespace {

// Allocation extent descriptors followed before a list is taken as looping.
constexpr int maxAllocationChain = 1024;

bool isEntryTag(uint16_t tag) { return tag == tagFileEntry || tag == tagExtendedFileEntry; }

} // namespace

bool readEntry(const UdfVolumeMap& map, uint16_t ref, uint32_t block, EntryInfo& out)
{
    Block b {};
    if (!map.read(ref, block, b))
        return false;
    const uint16_t tag = verifyTag(b);
    // The location check rejects an otherwise valid entry that was read from the wrong block.
    if (!isEntryTag(tag) || tagLocation(b) != block)
        return false;
    const bool ext = tag == tagExtendedFileEntry;
    const size_t fixed = ext ? 216 : 176;
    out = EntryInfo {};
    out.fileType = b[27];
    out.size = get64(b, 56);
    out.modified = decodeTimestamp(std::span<const uint8_t>(b).subspan(ext ? 92 : 84, 12));
    const uint32_t lea = get32(b, ext ? 208 : 168);
    const uint32_t lad = get32(b, ext ? 212 : 172);
    // Summing in 64 bits keeps oversized length fields from wrapping past the check.
    if (fixed + uint64_t(lea) + lad > blockSize)
        return false;
    // The low three ICB flag bits choose the layout: 0 for short_ads, 1 for long_ads, 3 for data
    // embedded in the entry. Any other value is rejected.
    const unsigned adType = get16(b, 34) & 7;
    size_t pos = fixed + lea;
    size_t end = pos + lad;
    if (adType == 3) {
        out.isEmbedded = true;
        out.embedded.assign(b.begin() + pos, b.begin() + end);
        return true;
    }
    if (adType > 1)
        return false;
    const size_t adSize = adType == 0 ? 8 : 16;
    // The counter advances only on NextExtent hops. After 1024 hops the loop stops and the pieces
    // found so far are returned as success.
    for (int chain = 0; chain < maxAllocationChain;) {
        if (pos + adSize > end)
            break;
        uint32_t len, at;
        ExtentType type;
        // Short ads carry no partition, so they take the caller's.
        uint16_t part = ref;
        if (adSize == 8) {
            const ShortAd ad = getShortAd(b, pos);
            len = ad.length;
            at = ad.block;
            type = ad.type;
        } else {
            const LongAd ad = getLongAd(b, pos);
            len = ad.length;
            at = ad.block;
            type = ad.type;
            part = ad.partition;
        }
        pos += adSize;
        // A zero length ends the list.
        if (len == 0)
            break;
        if (type == ExtentType::NextExtent) {
            // The list goes on in an allocation extent descriptor.
            if (!map.read(part, at, b) || verifyTag(b) != tagAllocationExtent)
                return false;
            pos = 24;
            // Descriptors start after the 24-byte header. Their byte count sits at offset 20 and
            // is capped to the block.
            end = std::min<size_t>(blockSize, 24 + get32(b, 20));
            ++chain;
            ++out.chainBlocks;
            continue;
        }
        out.pieces.push_back({ part, at, len, type == ExtentType::Recorded });
    }
    return true;
}

} // namespace corvanth::engine::udf
