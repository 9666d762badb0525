#pragma once
// Crafted media of a few blocks that describe enormous trees: every folder
// of a level lists the next level's one directory extent as many times as
// its block holds records, eight levels deep, on a medium that claims a
// DVD's size. A reader that follows every record builds 55^8 entries; one
// that reads each folder once refuses the disc at the second record.
// Shared by the reader's seed builder and its tests.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udftag.h"

namespace fuzz {

enum class FanOutTree {
    Iso9660,   // plain ISO 9660 records
    Joliet,    // a Joliet tree beside a sound ISO 9660 one
    RockRidge, // records without an extent whose CL entries lead to the next level
};

// A DVD-R's size in blocks: what the medium claims, not what the disc holds.
inline constexpr std::uint32_t kFanOutClaimedBlocks = 2297888;
inline constexpr int kFanOutLevels = 8;

namespace detail {

inline void both16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}
inline void both32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = std::uint8_t(v >> (8 * i));
        p[7 - i] = std::uint8_t(v >> (8 * i));
    }
}

// Appends one directory record; false when the block has no room left.
inline bool record(std::vector<std::uint8_t> &block, std::size_t &pos, const std::string &id, std::uint32_t lba,
                   std::uint32_t bytes, std::uint8_t flags, const std::string &systemUse = {})
{
    std::size_t len = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0) + systemUse.size();
    len += len % 2;
    if (pos + len > 2048)
        return false;
    std::uint8_t *r = block.data() + pos;
    r[0] = std::uint8_t(len);
    both32(r + 2, lba);
    both32(r + 10, bytes);
    r[18] = 124, r[19] = 6, r[20] = 1; // 2024-06-01
    r[25] = flags;
    both16(r + 28, 1);
    r[32] = std::uint8_t(id.size());
    std::memcpy(r + 33, id.data(), id.size());
    std::memcpy(r + 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0), systemUse.data(), systemUse.size());
    pos += len;
    return true;
}

inline std::string ucs2(const std::string &ascii)
{
    std::string out;
    for (char c : ascii)
        out += '\0', out += c;
    return out;
}

inline std::string childLink(std::uint32_t lba)
{
    std::string cl = "CL";
    cl += char(12), cl += char(1);
    for (int i = 0; i < 4; ++i)
        cl += char(lba >> (8 * i));
    for (int i = 3; i >= 0; --i)
        cl += char(lba >> (8 * i));
    return cl;
}

// The levels of one tree at first, first + 1, ...; the last level holds one file.
inline void levels(std::vector<std::uint8_t> &image, std::uint32_t first, bool joliet, bool rockRidge)
{
    for (int level = 0; level <= kFanOutLevels; ++level) {
        const std::uint32_t self = first + std::uint32_t(level);
        std::vector<std::uint8_t> block(2048, 0);
        std::size_t pos = 0;
        const std::string sp = level == 0 && rockRidge ? std::string("SP\x07\x01\xBE\xEF\x00", 7) : std::string();
        record(block, pos, std::string(1, '\0'), self, 2048, 0x02, sp);
        record(block, pos, std::string(1, '\1'), level == 0 ? self : self - 1, 2048, 0x02);
        if (level == kFanOutLevels) {
            record(block, pos, joliet ? ucs2("LEAF.TXT;1") : "LEAF.TXT;1", self, 5, 0x00);
        } else {
            for (int i = 0;; ++i) {
                const std::string name = "D" + std::to_string(100 + i).substr(1);
                const bool room = rockRidge ? record(block, pos, name, 0, 0, 0x00, childLink(self + 1))
                                            : record(block, pos, joliet ? ucs2(name) : name, self + 1, 2048, 0x02);
                if (!room)
                    break;
            }
        }
        std::memcpy(image.data() + std::size_t(self) * 2048, block.data(), 2048);
    }
}

inline void descriptor(std::vector<std::uint8_t> &image, std::uint32_t lba, std::uint8_t type, std::uint32_t root)
{
    std::uint8_t *d = image.data() + std::size_t(lba) * 2048;
    d[0] = type;
    std::memcpy(d + 1, "CD001", 5);
    d[6] = 1;
    if (type == 255)
        return;
    std::memset(d + 8, ' ', 64);
    std::memcpy(d + 40, "FANOUT", 6);
    if (type == 2)
        std::memcpy(d + 88, "%/E", 3);
    both32(d + 80, kFanOutClaimedBlocks);
    both16(d + 120, 1);
    both16(d + 124, 1);
    both16(d + 128, 2048);
    std::vector<std::uint8_t> rootBlock(2048, 0);
    std::size_t pos = 0;
    record(rootBlock, pos, std::string(1, '\0'), root, 2048, 0x02);
    std::memcpy(d + 156, rootBlock.data(), 34);
    d[881] = 1;
}

} // namespace detail

// The image's written blocks (80 KB at most); blocks past them read as zeros
// up to kFanOutClaimedBlocks.
inline std::vector<std::uint8_t> fanOutImage(FanOutTree tree)
{
    std::vector<std::uint8_t> image(40 * 2048, 0);
    const std::uint32_t isoRoot = 20, jolietRoot = 30;
    detail::descriptor(image, 16, 1, isoRoot);
    if (tree == FanOutTree::Joliet) {
        detail::descriptor(image, 17, 2, jolietRoot);
        detail::descriptor(image, 18, 255, 0);
        // The ISO 9660 tree is sound: one folder leading to the file.
        std::vector<std::uint8_t> root(2048, 0);
        std::size_t pos = 0;
        detail::record(root, pos, std::string(1, '\0'), isoRoot, 2048, 0x02);
        detail::record(root, pos, std::string(1, '\1'), isoRoot, 2048, 0x02);
        detail::record(root, pos, "LEAF.TXT;1", isoRoot, 5, 0x00);
        std::memcpy(image.data() + std::size_t(isoRoot) * 2048, root.data(), 2048);
        detail::levels(image, jolietRoot, true, false);
    } else {
        detail::descriptor(image, 17, 255, 0);
        detail::levels(image, isoRoot, false, tree == FanOutTree::RockRidge);
    }
    return image;
}

// The same shape made of a sound UDF image: every name of every folder is
// made a folder and pointed at the entry of the first folder found, so that
// folder lists itself under each of its names, as deep as a reader follows.
// False when the image holds no folder.
inline bool shareUdfFolder(std::vector<std::uint8_t> &image)
{
    namespace udf = corvanth::engine::udf;
    constexpr std::uint8_t kFolder = 0x02, kParent = 0x08;
    std::vector<std::size_t> names;
    std::size_t folder = 0;
    bool found = false;
    for (std::size_t at = 0; at + 38 <= image.size(); at += 4) {
        const std::span<const std::uint8_t> d(image.data() + at, std::min<std::size_t>(2048, image.size() - at));
        if (udf::get16(d, 0) != udf::tagFileIdentifier || udf::verifyTag(d) != udf::tagFileIdentifier)
            continue;
        if (d[18] & kParent)
            continue;
        if (!found && (d[18] & kFolder)) {
            folder = at;
            found = true;
        }
        names.push_back(at);
    }
    if (!found)
        return false;
    for (const std::size_t at : names) {
        std::uint8_t *fid = image.data() + at;
        std::memmove(fid + 20, image.data() + folder + 20, 16);
        fid[18] |= kFolder;
        const std::span<std::uint8_t> d(fid, 38 + udf::get16(std::span<const std::uint8_t>(fid, 38), 36) + fid[19]);
        udf::finishTag(d, udf::get16(d, 0), udf::get16(d, 2), udf::get32(d, 12));
    }
    return true;
}

} // namespace fuzz
