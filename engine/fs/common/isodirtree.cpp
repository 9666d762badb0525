/*
 * Lays out and writes the ISO 9660 family directories that build has named. build numbers the
 * directories breadth-first and runs the Emitter once without buffers to measure each directory,
 * the continuation area and the path tables. allocate then gives them blocks from a cursor in a
 * fixed order. write produces both path tables, every directory and the continuation blocks,
 * running the Emitter a second time into buffers. Both Emitter passes must place records and
 * continuation pieces the same way, so that the sizes and addresses from the first pass still hold
 * in the second.
 */
#include "engine/fs/common/isodirtree.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/isonamer.h"
#include "engine/fs/common/systemuse.h"
#include "engine/layout/blockcursor.h"
#include "engine/layout/filedataplan.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::iso {

namespace {

constexpr std::uint32_t kBlock = 2048;
// Records are at most 255 bytes and of even length.
constexpr std::size_t kMaxRecord = 254;
// A continuation entry is its signature, length and version, then three both-byte-order numbers: 4
// + 3*8 = 28 bytes.
constexpr std::size_t kCeEntry = 28;

// 33 fixed bytes plus the identifier, plus a pad byte when the identifier's length is even, so the
// base is odd-free. E.g. a 12-byte identifier gives 46.
std::size_t baseLength(std::size_t idLen) { return 33 + idLen + (idLen % 2 == 0 ? 1 : 0); }

static_assert(sizeof(IsoDirNode) <= 16, "one node per file: kept to 16 bytes");

// Pass 1 only measures records: it needs an identifier's length, not its bytes.
constexpr char kUnread[256] = {};

} // namespace

// Lays out directories record by record, in pass 1 only to learn their sizes
// (no buffer, addresses 0), in pass 2 into buffers. Continuation areas are
// packed into consecutive blocks in the same order both times.
class IsoDirTree::Emitter {
public:
    // files and ce are null in the measuring pass. Extents then only supply their count, and
    // continuation bytes are only counted, not copied.
    Emitter(const IsoDirTree &tree, const FileDataPlan *files, std::vector<std::uint8_t> *ce)
        : m_tree(tree), m_files(files), m_ce(ce)
    {
    }

    // Bytes the directory needs (whole blocks); writes it into buf when given.
    std::uint64_t directory(std::uint32_t index, std::vector<std::uint8_t> *buf)
    {
        // Each call starts a fresh directory at offset 0. The continuation position carries over
        // from one directory to the next, in m_dirs order.
        m_buf = buf;
        m_pos = 0;
        const IsoDirectory &d = m_tree.directory(index);
        const IsoDirectory &up = m_tree.directory(d.parent);
        // The self and parent records use the one-byte identifiers 0x00 and 0x01 and the directory
        // flag.
        record(index, d.node, RecordRole::Self, std::string_view("\0", 1), d.lba, d.bytes, 0x02);
        record(index, up.node, RecordRole::Parent, std::string_view("\1", 1), up.lba, up.bytes, 0x02);
        for (const IsoDirNode &c : d.children) {
            // Bit 0x01 hides an entry. The relocation folder is never hidden, even though it
            // borrows the root's source.
            const std::uint8_t hidden = c.src->hidden && !c.relocationFolder ? 0x01 : 0x00;
            const std::string_view id = idOf(c);
            if (c.isDir) {
                const IsoDirectory &sub = m_tree.directory(c.dir);
                record(index, c, RecordRole::Entry, id, sub.lba, sub.bytes, hidden | 0x02);
                continue;
            }
            if (c.placeholder) { // a relocated folder's placeholder: an empty file record
                record(index, c, RecordRole::Entry, id, 0, 0, hidden);
                continue;
            }
            // A file with several extents gets one record per extent, each but the last flagged
            // 0x80 to say more records follow.
            const auto parts = extents(c);
            for (std::size_t i = 0; i < parts.size(); ++i)
                record(index, c, RecordRole::Entry, id, parts[i].lba, parts[i].bytes,
                       std::uint8_t(hidden | (i + 1 < parts.size() ? 0x80 : 0)));
        }
        // Rounded up to whole blocks, e.g. 2100 bytes of records take 4096.
        return (m_pos + kBlock - 1) / kBlock * kBlock;
    }

    std::uint64_t ceBlocks() const { return m_ceBlock + (m_ceOffset > 0 ? 1 : 0); }
    bool overran() const { return m_overran; }

private:
    std::vector<Extent> extents(const IsoDirNode &c) const
    {
        const std::uint32_t count = m_tree.recordCount(c);
        // The measuring pass needs only how many records there are; their addresses stay zero.
        if (!m_files)
            return std::vector<Extent>(count);
        const auto ext = m_files->extentsOf(c.src);
        // A file with no planned data still gets one record, with an empty extent.
        if (!ext || ext->empty())
            return {Extent{}};
        if (c.src->isImported())
            return {ext->begin(), ext->end()};
        if (count == 1)
            return {ext->front()};
        // A multi-extent file is one contiguous run cut into parts of at most kMaxExtentBytes.
        // Each part starts kMaxExtentBytes / 2048 blocks after the previous one.
        std::vector<Extent> parts;
        const Extent &e = ext->front();
        for (std::uint64_t off = 0; off < e.bytes; off += kMaxExtentBytes)
            parts.push_back({e.lba + off / kBlock, std::min(kMaxExtentBytes, e.bytes - off)});
        return parts;
    }

    std::string_view idOf(const IsoDirNode &c)
    {
        return m_buf ? m_tree.id(c, m_scratch) : std::string_view(kUnread, c.idLength);
    }

    void record(std::uint32_t dir, const IsoDirNode &subject, RecordRole role, std::string_view id,
                std::uint64_t lba, std::uint64_t bytes, std::uint8_t flags)
    {
        std::vector<std::string> su;
        if (m_tree.m_opt.systemUse)
            su = m_tree.m_opt.systemUse->entries(m_tree, dir, subject, role);
        const std::size_t base = baseLength(id.size());
        std::size_t total = 0;
        for (const auto &e : su)
            total += e.size();
        std::size_t inlineCount = su.size();
        std::string continuation;
        // When the entries don't fit in 254 bytes, as many as fit alongside a CE entry stay
        // inline, in order, and all the rest go to the continuation area. E.g. a base of 46 leaves
        // 254-46-28 = 180 bytes inline.
        if (base + total > kMaxRecord) {
            std::size_t used = base + kCeEntry;
            inlineCount = 0;
            while (inlineCount < su.size() && used + su[inlineCount].size() <= kMaxRecord)
                used += su[inlineCount++].size();
            for (std::size_t i = inlineCount; i < su.size(); ++i)
                continuation += su[i];
        }
        std::size_t len = base;
        for (std::size_t i = 0; i < inlineCount; ++i)
            len += su[i].size();
        if (!continuation.empty())
            len += kCeEntry;
        len += len % 2;

        // A record that would cross a block's end starts at the next block instead, and the rest
        // of that block stays zero.
        if (m_pos % kBlock + len > kBlock)
            m_pos = (m_pos / kBlock + 1) * kBlock;
        // Names are made again in pass 2: a project changed since pass 1
        // could make them longer than the directory's blocks.
        if (m_buf && m_pos + len > m_buf->size()) {
            m_overran = true;
            return;
        }
        std::uint64_t ceLba = 0;
        std::uint32_t ceOffset = 0;
        // Placed in both passes, so that the continuation offsets of the writing pass match the
        // blocks counted in the measuring pass.
        if (!continuation.empty())
            placeContinuation(continuation, ceLba, ceOffset);
        if (m_buf) {
            std::uint8_t *p = m_buf->data() + m_pos;
            std::memset(p, 0, len);
            p[0] = std::uint8_t(len);
            put32both(p + 2, std::uint32_t(lba));
            put32both(p + 10, std::uint32_t(bytes));
            encodeRecordDate(m_tree.dateOf(subject), p + 18);
            p[25] = flags;
            put16both(p + 28, 1);
            p[32] = std::uint8_t(id.size());
            std::memcpy(p + 33, id.data(), id.size());
            std::size_t at = base;
            for (std::size_t i = 0; i < inlineCount; ++i) {
                std::memcpy(p + at, su[i].data(), su[i].size());
                at += su[i].size();
            }
            if (!continuation.empty()) {
                std::uint8_t *ce = p + at;
                ce[0] = 'C';
                ce[1] = 'E';
                ce[2] = kCeEntry;
                ce[3] = 1;
                put32both(ce + 4, std::uint32_t(ceLba));
                put32both(ce + 12, ceOffset);
                put32both(ce + 20, std::uint32_t(continuation.size()));
            }
        }
        m_pos += len;
    }

    void placeContinuation(const std::string &bytes, std::uint64_t &lba, std::uint32_t &offset)
    {
        // A piece that doesn't fit in the rest of the current block starts the next one. E.g. at
        // offset 2000, a 100-byte piece moves to offset 0 of the next block.
        if (m_ceOffset + bytes.size() > kBlock) {
            ++m_ceBlock;
            m_ceOffset = 0;
        }
        lba = m_tree.m_ceLba + m_ceBlock;
        offset = m_ceOffset;
        if (m_ce) {
            const std::size_t at = std::size_t(m_ceBlock) * kBlock + m_ceOffset;
            // Grows the buffer a whole block at a time as each new block is first used.
            if (m_ce->size() < at + kBlock)
                m_ce->resize((m_ceBlock + 1) * std::size_t(kBlock), 0);
            std::memcpy(m_ce->data() + at, bytes.data(), std::min<std::size_t>(bytes.size(), kBlock));
        }
        m_ceOffset += std::uint32_t(std::min<std::size_t>(bytes.size(), kBlock));
    }

    const IsoDirTree &m_tree;
    const FileDataPlan *m_files;
    std::vector<std::uint8_t> *m_ce;
    std::vector<std::uint8_t> *m_buf = nullptr;
    std::string m_scratch;
    bool m_overran = false;
    std::uint64_t m_pos = 0;
    std::uint64_t m_ceBlock = 0;
    std::uint32_t m_ceOffset = 0;
};

const CivilDateTime &IsoDirTree::dateOf(const Node &n) const
{
    // The root and the relocation folder carry the build's root time; every other record carries
    // its source's modification time.
    return isRoot(n) || n.relocationFolder ? m_rootTime : n.src->times.modified;
}

// Returns the relocation folder's stored name, an empty identifier for a zero length, or the name
// store's copy for renamed nodes. Otherwise it asks the namer again, writing into scratch so that
// the view outlives the call.
std::string_view IsoDirTree::id(const Node &n, std::string &scratch) const
{
    if (n.relocationFolder)
        return m_relocationId;
    if (n.idLength == 0)
        return {};
    if (n.renamed)
        return m_kept.at({n.src, n.relocated});
    scratch = m_namer->identifier(*n.src);
    return scratch;
}

Result<void> IsoDirTree::build(const ProjectNode &root, const IsoNamer &namer, const Options &options,
                               CivilDateTime rootTime)
{
    // Resets all state, so that the same tree object can be built again.
    m_opt = options;
    m_rootTime = rootTime;
    m_namer = &namer;
    m_ids = NameStore();
    m_kept.clear();
    m_relocationId.clear();
    m_tree.clear();
    Directory top;
    top.node.src = &root;
    top.node.isDir = true;
    m_tree.push_back(std::move(top));
    // Every folder's entries, folder after folder: no recursion, however deep.
    for (std::uint32_t d = 0; d < m_tree.size(); ++d)
        if (auto r = buildChildren(d); !r)
            return r;
    if (m_opt.relocateDeep)
        if (auto r = relocate(); !r)
            return r;
    m_tree.shrink_to_fit(); // it lives through the write

    m_dirs.clear();
    m_dirs.reserve(m_tree.size());
    // Breadth-first numbering, starting at 1 for the root, gives the path tables' order and the
    // parent numbers they record.
    std::deque<std::uint32_t> queue{0};
    while (!queue.empty()) {
        const std::uint32_t d = queue.front();
        queue.pop_front();
        m_tree[d].number = std::uint32_t(m_dirs.size() + 1);
        m_dirs.push_back(d);
        for (const Node &c : m_tree[d].children)
            if (c.isDir)
                queue.push_back(c.dir);
    }

    // Directory sizes: records never cross a block boundary.
    Emitter sizes(*this, nullptr, nullptr);
    for (std::uint32_t d : m_dirs) {
        const std::uint64_t bytes = sizes.directory(d, nullptr);
        // A directory record's size field holds only 32 bits.
        if (bytes > 0xFFFFFFFFull)
            return makeError(errc::UnsupportedFormat, "folder too large for ISO 9660: " + m_tree[d].node.src->path());
        m_tree[d].bytes = std::uint32_t(bytes);
    }
    m_ceBlocks = sizes.ceBlocks();

    m_pathTableBytes = 0;
    for (std::uint32_t d : m_dirs) {
        // Each path table entry is 8 bytes plus the identifier, padded to even length. The root's
        // identifier is one byte, so the root's entry takes 10 bytes.
        const std::size_t idLen = d == 0 ? 1 : m_tree[d].node.idLength;
        m_pathTableBytes += std::uint32_t(8 + idLen + idLen % 2);
    }
    m_pathTableBlocks = (m_pathTableBytes + kBlock - 1) / kBlock;
    return {};
}

// Counts the directory records an entry needs: one for a folder or placeholder, and one per
// recorded extent for an imported file. A file over kMaxExtentBytes with multiExtent on needs its
// size divided by that limit, rounded up.
std::uint32_t IsoDirTree::recordCount(const Node &n) const
{
    if (n.isDir || n.placeholder)
        return 1;
    const ProjectNode &f = *n.src;
    if (f.isImported())
        return std::max<std::uint32_t>(1, std::uint32_t(f.imported().extents.size()));
    if (m_opt.multiExtent && f.size > kMaxExtentBytes)
        return std::uint32_t((f.size + kMaxExtentBytes - 1) / kMaxExtentBytes);
    return 1;
}

void IsoDirTree::allocate(BlockCursor &cursor)
{
    // Allocates the L path table, the M path table, the directories in m_dirs order, then the
    // continuation blocks; write follows exactly this order.
    m_lPathLba = cursor.allocate(m_pathTableBlocks);
    m_mPathLba = cursor.allocate(m_pathTableBlocks);
    for (std::uint32_t d : m_dirs)
        m_tree[d].lba = std::uint32_t(cursor.allocate(m_tree[d].bytes / kBlock));
    m_ceLba = cursor.allocate(m_ceBlocks);
}

std::vector<std::uint8_t> IsoDirTree::pathTable(bool bigEndian) const
{
    std::vector<std::uint8_t> t(std::size_t(m_pathTableBlocks) * kBlock, 0);
    std::size_t pos = 0;
    std::string scratch;
    for (std::uint32_t index : m_dirs) {
        const Directory *d = &m_tree[index];
        const bool isRoot = index == 0;
        const std::string_view id = isRoot ? std::string_view("\0", 1) : this->id(d->node, scratch);
        std::uint8_t *p = t.data() + pos;
        p[0] = std::uint8_t(id.size());
        // Path tables number parents with 16 bits; readers of larger trees
        // use the directory records instead.
        const std::uint16_t parent = std::uint16_t(std::min<std::uint32_t>(isRoot ? 1 : m_tree[d->parent].number, 0xFFFF));
        if (bigEndian) {
            put32be(p + 2, std::uint32_t(d->lba));
            put16be(p + 6, parent);
        } else {
            put32le(p + 2, std::uint32_t(d->lba));
            put16le(p + 6, parent);
        }
        std::memcpy(p + 8, id.data(), id.size());
        pos += 8 + id.size() + id.size() % 2;
    }
    return t;
}

Result<void> IsoDirTree::write(SectorWriter &out, const FileDataPlan &files) const
{
    // Each part is written only after the writer is given the address that allocate assigned to
    // it.
    if (auto r = out.expectAt(m_lPathLba); !r)
        return r;
    // The little-endian table is written first, then the big-endian one, matching the back-to-back
    // allocation of m_lPathLba and m_mPathLba.
    for (bool big : {false, true}) {
        const auto t = pathTable(big);
        if (auto r = out.write(t.data(), m_pathTableBlocks); !r)
            return r;
    }
    std::vector<std::uint8_t> ce;
    Emitter emit(*this, &files, &ce);
    std::vector<std::uint8_t> buf;
    for (std::uint32_t index : m_dirs) {
        const Directory &d = m_tree[index];
        if (auto r = out.expectAt(d.lba); !r)
            return r;
        // Zeroed for each directory, since the emitter writes only the records and the gaps
        // between them must stay zero.
        buf.assign(d.bytes, 0);
        emit.directory(index, &buf);
        // A name that is now longer than in the measuring pass stops the write rather than
        // spilling past the measured blocks.
        if (emit.overran())
            return makeError(errc::LayoutMismatch, "layout: the project changed after it was laid out: " +
                                                       d.node.src->path());
        if (auto r = out.write(buf.data(), d.bytes / kBlock); !r)
            return r;
    }
    if (auto r = out.expectAt(m_ceLba); !r)
        return r;
    // Padded to the number of blocks counted in the measuring pass.
    ce.resize(std::size_t(m_ceBlocks) * kBlock, 0);
    return out.write(ce.data(), m_ceBlocks);
}

// Builds the 34-byte root record for the volume descriptor: 33 fixed bytes plus a one-byte
// identifier left at 0, flagged as a directory.
void IsoDirTree::rootRecord(std::uint8_t *out) const
{
    // The descriptor's copy of the root record carries no system use entries.
    std::memset(out, 0, 34);
    out[0] = 34;
    put32both(out + 2, root().lba);
    put32both(out + 10, root().bytes);
    encodeRecordDate(m_rootTime, out + 18);
    out[25] = 0x02;
    put16both(out + 28, 1);
    out[32] = 1;
}

} // namespace corvanth::engine::iso
