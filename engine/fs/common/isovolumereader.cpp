/*
 * Finds the descriptors of a session and turns one directory hierarchy into an FsNode tree.
 * scanDescriptors walks the descriptor area from block 16. The constructor loads the chosen
 * descriptor and, for ISO 9660 names, checks the root for the Rock Ridge indicator. readTree
 * resets the TreeBudget and recurses through readDirectory, which streams each directory a few
 * blocks at a time. Each record's system use area goes through parseSystemUse and its identifier
 * through decodeName. Sizes, depths and record lengths are checked against the medium before they
 * are used.
 */
#include "engine/fs/common/isovolumereader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/textcodec.h"

namespace corvanth::engine::iso {

namespace {

// Recursion bound of readDirectory: a deeper hierarchy is reported as damaged instead of growing
// the stack.
constexpr int kMaxDepth = 255;
// The descriptor area is searched this far before giving up.
constexpr std::uint64_t kMaxDescriptors = 64;
// Directory blocks fetched per read.
constexpr std::uint64_t kReadAhead = 16;
// Millions of entries: more than any real folder holds, and more than the
// recorded size of a damaged record should be allowed to cost.
constexpr std::uint64_t kMaxDirectoryBytes = 256ull << 20;

bool isJolietEscape(const std::uint8_t *vd)
{
    // Escape sequences at offset 88 of a supplementary descriptor: %/@, %/C and %/E are the three
    // UCS-2 levels of Joliet.
    return vd[88] == '%' && vd[89] == '/' && (vd[90] == '@' || vd[90] == 'C' || vd[90] == 'E');
}

} // namespace

DescriptorScan scanDescriptors(BlockSource &source, std::uint64_t sessionStart)
{
    DescriptorScan scan;
    std::uint8_t b[kBlockSize];
    bool isoEnded = false;
    // The scan ends at the first unreadable block or unknown identifier. The first primary and the
    // first Joliet descriptor are kept, but a later boot record replaces an earlier one.
    for (std::uint64_t i = 0; i < kMaxDescriptors; ++i) {
        const std::uint64_t lba = sessionStart + 16 + i;
        if (!source.readBlock(lba, b))
            break;
        // After the terminator (type 255), CD001 blocks are no longer classified, though UDF
        // recognition identifiers further on are still scanned.
        if (std::memcmp(b + 1, "CD001", 5) == 0 && !isoEnded) {
            if (b[0] == 1 && !scan.primary)
                scan.primary = lba;
            else if (b[0] == 2 && isJolietEscape(b) && !scan.joliet)
                scan.joliet = lba;
            else if (b[0] == 0 && std::memcmp(b + 7, "EL TORITO SPECIFICATION", 23) == 0)
                scan.bootRecord = lba;
            else if (b[0] == 255)
                isoEnded = true;
            continue;
        }
        // Extended area and other recognition identifiers are passed over so that an NSR
        // descriptor behind them is still found.
        if (std::memcmp(b + 1, "BEA01", 5) == 0 || std::memcmp(b + 1, "TEA01", 5) == 0 ||
            std::memcmp(b + 1, "BOOT2", 5) == 0 || std::memcmp(b + 1, "CDW02", 5) == 0)
            continue;
        if (std::memcmp(b + 1, "NSR02", 5) == 0 || std::memcmp(b + 1, "NSR03", 5) == 0) {
            scan.udfRecognition = true;
            continue;
        }
        if (std::memcmp(b + 1, "CD001", 5) == 0)
            continue;
        // Any other identifier ends the descriptor area.
        break;
    }
    return scan;
}

IsoVolumeReader::IsoVolumeReader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba, NameStyle style)
    : m_source(std::move(source)), m_descriptorLba(descriptorLba), m_style(style)
{
    // When the read fails, m_loaded stays false: volumeLabel returns empty, volumeBlocks returns 0
    // and readTree returns an error.
    m_loaded = m_source->readBlock(m_descriptorLba, m_descriptor);
    if (m_loaded && m_style == NameStyle::Iso9660)
        detectRockRidge();
}

void IsoVolumeReader::detectRockRidge()
{
    // The root's "." record starts its system use area with SP.
    std::uint8_t b[kBlockSize];
    // The root record sits at offset 156 of the descriptor, and its extent LBA (little-endian
    // half) at +2.
    if (!m_source->readBlock(get32le(m_descriptor + 156 + 2), b))
        return;
    const std::uint8_t len = b[0];
    // The system use area follows the 33 fixed bytes and the identifier, plus one pad byte when
    // the identifier length is even. Example: the root "." has identifier length 1, so su = 34.
    const std::size_t su = 33 + b[32] + (b[32] % 2 == 0 ? 1 : 0);
    // SP entry: the signature, the check bytes BE EF at +4 and +5, and at +6 the bytes to skip
    // before every later system use area (m_suSkip). Seven bytes are needed.
    if (len >= su + 7 && b[su] == 'S' && b[su + 1] == 'P' && b[su + 4] == 0xBE && b[su + 5] == 0xEF) {
        m_rockRidge = true;
        m_suSkip = b[su + 6];
    }
}

void IsoVolumeReader::parseSystemUse(const std::uint8_t *su, std::size_t len, SystemUse &out, int hops) const
{
    std::size_t pos = 0;
    // Each entry carries its length at byte 2. A length below 4 or past the area stops the walk,
    // as does ST. NM pieces are appended, so a name split over several entries is joined.
    while (pos + 4 <= len) {
        const std::uint8_t *e = su + pos;
        const std::uint8_t elen = e[2];
        if (elen < 4 || pos + elen > len)
            return;
        const std::string sig(reinterpret_cast<const char *>(e), 2);
        if (sig == "NM" && elen >= 5) {
            // Flag bits 1 and 2 mark the current and parent directory; such entries set hasName
            // but add no text.
            if (!(e[4] & 0x06)) // not "." or ".."
                out.name.append(reinterpret_cast<const char *>(e + 5), elen - 5);
            out.hasName = true;
        } else if (sig == "RE") {
            out.relocated = true;
        } else if (sig == "CL" && elen >= 12) {
            out.childLink = get32le(e + 4);
        } else if (sig == "CE" && elen >= 28 && hops < 8) {
            std::uint8_t block[kBlockSize];
            const std::uint32_t offset = get32le(e + 12);
            const std::uint32_t clen = get32le(e + 20);
            // 64-bit sum: a crafted offset and length must not wrap past the check.
            if (std::uint64_t(offset) + clen <= kBlockSize && m_source->readBlock(get32le(e + 4), block))
                parseSystemUse(block + offset, clen, out, hops + 1);
        } else if (sig == "ST") {
            return;
        }
        pos += elen;
    }
}

std::string IsoVolumeReader::volumeLabel() const
{
    if (!m_loaded)
        return {};
    if (m_style == NameStyle::Joliet) {
        // A Joliet label is 32 bytes of UCS-2 big-endian, 16 characters; padding spaces and NULs
        // are trimmed after decoding.
        std::string s = text::fromUcs2be(std::string_view(reinterpret_cast<const char *>(m_descriptor + 40), 32));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
            s.pop_back();
        return s;
    }
    return getText(m_descriptor + 40, 32);
}

// Offset 80 holds the volume space size, taken from the little-endian half.
std::uint64_t IsoVolumeReader::volumeBlocks() const { return m_loaded ? get32le(m_descriptor + 80) : 0; }

std::string IsoVolumeReader::decodeName(const std::uint8_t *id, std::size_t len) const
{
    std::string name;
    if (m_style == NameStyle::Joliet) {
        name = text::fromUcs2be(std::string_view(reinterpret_cast<const char *>(id), len));
    } else {
        name.assign(reinterpret_cast<const char *>(id), len);
    }
    // A version suffix is cut only when at least one character follows ';' and all of them are
    // digits: "A;1" becomes "A", while "A;" and "A;X" stay as they are.
    const auto semi = name.rfind(';');
    if (semi != std::string::npos && semi + 1 < name.size() + 1) {
        bool digits = semi + 1 < name.size();
        for (std::size_t i = semi + 1; i < name.size(); ++i)
            digits = digits && name[i] >= '0' && name[i] <= '9';
        if (digits)
            name.resize(semi);
    }
    // An ISO name without an extension ends in '.', so "README." becomes "README"; a lone "." is
    // kept.
    if (m_style == NameStyle::Iso9660 && name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

Result<FsNode> IsoVolumeReader::readTree()
{
    if (!m_loaded)
        return makeError(errc::ReadFailed, "cannot read the volume descriptor");
    // Root record fields: extent LBA at +2, data length at +10, recording date at +18.
    const std::uint8_t *root = m_descriptor + 156;
    FsNode tree;
    tree.isDir = true;
    tree.recorded = decodeRecordDate(root + 18);
    // Fresh budget per tree, so a second readTree does not count the first one's folders.
    m_budget = TreeBudget();
    if (auto r = readDirectory(get32le(root + 2), get32le(root + 10), tree, 0); !r)
        return r.error();
    return tree;
}

Result<void> IsoVolumeReader::readDirectory(std::uint64_t lba, std::uint32_t bytes, FsNode &into, int depth)
{
    if (depth > kMaxDepth)
        return makeError(errc::UnsupportedFormat, "directory hierarchy too deep (damaged medium?)");
    // Rounded up to whole blocks: 2049 bytes give 2 blocks.
    const std::uint64_t blocks = (std::uint64_t(bytes) + kBlockSize - 1) / kBlockSize;
    // The recorded size is only a claim: a directory must lie on the medium,
    // and its blocks are read once in a tree, so the work is bounded by the
    // blocks really read rather than by what the medium says of itself.
    const std::uint64_t total = m_source->blockCount();
    if (bytes > kMaxDirectoryBytes)
        return makeError(errc::UnsupportedFormat, "directory too large at block " + std::to_string(lba));
    // Comparing blocks against total - lba (only once lba <= total) avoids an overflowing sum.
    if (lba > total || blocks > total - lba)
        return makeError(errc::UnsupportedFormat, "directory beyond the end of the medium at block " + std::to_string(lba));
    if (const std::string refused = m_budget.takeFolder(lba, blocks); !refused.empty())
        return makeError(errc::UnsupportedFormat, refused);

    // Read a few blocks at a time: a large directory is streamed, never held whole.
    std::vector<std::uint8_t> buf;
    std::uint64_t bufFirst = 0; // directory byte offset of buf[0]
    FsNode *pending = nullptr;  // a multi-extent file still collecting extents
    std::uint64_t pos = 0;
    while (pos < bytes) {
        // Refill once pos leaves the buffered window. At most kReadAhead blocks are read, fewer at
        // the directory's end, and bufFirst is aligned to a block.
        if (pos >= bufFirst + buf.size()) {
            const std::uint64_t block = pos / kBlockSize;
            const std::uint32_t count = std::uint32_t(std::min<std::uint64_t>(kReadAhead, blocks - block));
            buf.resize(std::size_t(count) * kBlockSize);
            bufFirst = block * kBlockSize;
            if (!m_source->readBlocks(lba + block, count, buf.data()))
                return makeError(errc::ReadFailed, "cannot read directory at block " + std::to_string(lba + block));
        }
        const std::size_t at = std::size_t(pos - bufFirst);
        const std::uint8_t len = buf[at];
        // A zero length byte means the rest of the block is padding, so jump to the next block
        // start: pos 2100 becomes 4096.
        if (len == 0) {
            pos = (pos / kBlockSize + 1) * kBlockSize;
            continue;
        }
        // Records never cross a block boundary, so one block bounds each.
        if (len < 34 || (pos % kBlockSize) + len > kBlockSize)
            return makeError(errc::UnsupportedFormat, "damaged directory record at block " + std::to_string(lba));
        const std::uint8_t *r = buf.data() + at;
        pos += len;
        const std::uint8_t idLen = r[32];
        if (33u + idLen > len)
            return makeError(errc::UnsupportedFormat, "damaged directory record at block " + std::to_string(lba));
        // Skips the "." and ".." records (identifier 0x00 or 0x01).
        if (idLen == 1 && (r[33] == 0 || r[33] == 1))
            continue;
        std::uint8_t flags = r[25];
        Extent extent{get32le(r + 2), get32le(r + 10)};
        std::string name = decodeName(r + 33, idLen);
        if (m_rockRidge) {
            // Same offset rule as detectRockRidge, plus the skip announced by SP.
            const std::size_t suStart = 33 + idLen + (idLen % 2 == 0 ? 1 : 0) + m_suSkip;
            SystemUse su;
            if (suStart < len)
                parseSystemUse(r + suStart, len - suStart, su, 0);
            // RE marks the moved directory's entry inside the relocation folder.
            if (su.relocated)
                continue; // shown at its original place through the child link
            if (su.hasName && !su.name.empty())
                name = su.name;
            // CL turns a placeholder file record into its relocated directory. The size comes from
            // the target's "." record (data length at +10), and the flags keep only hidden and add
            // directory.
            if (su.childLink) {
                // A relocated folder: its own "." record gives its size.
                std::uint8_t block[kBlockSize];
                if (!m_source->readBlock(*su.childLink, block))
                    return makeError(errc::ReadFailed, "cannot read relocated folder " + name);
                extent = Extent{*su.childLink, get32le(block + 10)};
                flags = std::uint8_t((flags & 0x01) | 0x02);
            }
        }
        if (!m_budget.takeEntries(1))
            return makeError(errc::UnsupportedFormat, TreeBudget::tooManyEntries());
        // A record named like the previous entry, after one flagged 0x80, adds another extent to
        // that multi-extent file. pending always points at into.children.back() and is set again
        // after each push_back.
        if (pending && pending->name == name) {
            pending->extents.push_back(extent);
            pending->size += extent.bytes;
        } else {
            FsNode node;
            node.name = std::move(name);
            node.isDir = (flags & 0x02) != 0;
            node.hidden = (flags & 0x01) != 0;
            node.recorded = decodeRecordDate(r + 18);
            if (node.isDir) {
                if (auto res = readDirectory(extent.lba, std::uint32_t(extent.bytes), node, depth + 1); !res)
                    return res;
            } else {
                node.size = extent.bytes;
                // Empty files get no extent.
                if (extent.bytes)
                    node.extents.push_back(extent);
            }
            into.children.push_back(std::move(node));
            pending = &into.children.back();
        }
        // Flag 0x80 clear means this was the final extent, so the next record starts a new entry.
        if (!(flags & 0x80))
            pending = nullptr;
    }
    return {};
}

} // namespace corvanth::engine::iso
