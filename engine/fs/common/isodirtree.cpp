#include "engine/fs/common/isodirtree.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/isonamer.h"
#include "engine/layout/blockcursor.h"
#include "engine/layout/filedataplan.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::iso {

namespace {

constexpr std::uint32_t kBlock = 2048;

std::uint32_t recordLength(std::size_t idLen) { return std::uint32_t(33 + idLen + (idLen % 2 == 0 ? 1 : 0)); }

// One directory record; returns its length.
std::uint32_t putRecord(std::uint8_t *p, const std::string &id, std::uint64_t lba, std::uint32_t bytes,
                        const CivilDateTime &date, std::uint8_t flags)
{
    const std::uint32_t len = recordLength(id.size());
    std::memset(p, 0, len);
    p[0] = std::uint8_t(len);
    put32both(p + 2, std::uint32_t(lba));
    put32both(p + 10, bytes);
    encodeRecordDate(date, p + 18);
    p[25] = flags;
    put16both(p + 28, 1);
    p[32] = std::uint8_t(id.size());
    std::memcpy(p + 33, id.data(), id.size());
    return len;
}

void buildChildren(IsoDirTree::Node &parent, const ProjectNode &folder, const IsoNamer &namer)
{
    std::vector<const ProjectNode *> kids;
    kids.reserve(folder.children().size());
    for (const auto &c : folder.children())
        kids.push_back(c.get());
    // Clashes are settled in a fixed order, so that the same project always
    // gives the same names.
    std::sort(kids.begin(), kids.end(), [](const ProjectNode *a, const ProjectNode *b) { return a->name() < b->name(); });
    std::unordered_set<std::string> taken;
    for (const ProjectNode *k : kids) {
        std::string id = namer.identifier(*k);
        for (unsigned n = 1; taken.count(namer.clashKey(id)); ++n)
            id = namer.variant(*k, n);
        taken.insert(namer.clashKey(id));
        auto node = std::make_unique<IsoDirTree::Node>();
        node->src = k;
        node->id = std::move(id);
        node->dir = k->isDir();
        node->parent = &parent;
        if (node->dir)
            buildChildren(*node, *k, namer);
        parent.children.push_back(std::move(node));
    }
    std::sort(parent.children.begin(), parent.children.end(),
              [&namer](const auto &a, const auto &b) { return namer.before(a->id, b->id); });
}

} // namespace

Result<void> IsoDirTree::build(const ProjectNode &root, const IsoNamer &namer, bool multiExtent, CivilDateTime rootTime)
{
    m_multiExtent = multiExtent;
    m_rootTime = rootTime;
    m_root = std::make_unique<Node>();
    m_root->src = &root;
    m_root->dir = true;
    buildChildren(*m_root, root, namer);

    m_dirs.clear();
    std::deque<Node *> queue{m_root.get()};
    while (!queue.empty()) {
        Node *d = queue.front();
        queue.pop_front();
        d->number = std::uint32_t(m_dirs.size() + 1);
        m_dirs.push_back(d);
        for (const auto &c : d->children)
            if (c->dir)
                queue.push_back(c.get());
    }

    // Directory sizes: records never cross a block boundary.
    for (Node *d : m_dirs) {
        std::uint64_t used = 2 * recordLength(1);
        for (const auto &c : d->children) {
            const std::uint32_t len = recordLength(c->id.size());
            for (std::uint32_t i = 0; i < recordCount(*c); ++i) {
                if (used % kBlock + len > kBlock)
                    used = (used / kBlock + 1) * kBlock;
                used += len;
            }
        }
        const std::uint64_t bytes = (used + kBlock - 1) / kBlock * kBlock;
        if (bytes > 0xFFFFFFFFull)
            return makeError(errc::UnsupportedFormat, "folder too large for ISO 9660: " + d->src->path());
        d->bytes = std::uint32_t(bytes);
    }

    m_pathTableBytes = 0;
    for (const Node *d : m_dirs) {
        const std::size_t idLen = d == m_root.get() ? 1 : d->id.size();
        m_pathTableBytes += std::uint32_t(8 + idLen + idLen % 2);
    }
    m_pathTableBlocks = (m_pathTableBytes + kBlock - 1) / kBlock;
    return {};
}

std::uint32_t IsoDirTree::recordCount(const Node &n) const
{
    if (n.dir)
        return 1;
    const ProjectNode &f = *n.src;
    if (f.isImported())
        return std::max<std::uint32_t>(1, std::uint32_t(f.imported.extents.size()));
    if (m_multiExtent && f.size > kMaxExtentBytes)
        return std::uint32_t((f.size + kMaxExtentBytes - 1) / kMaxExtentBytes);
    return 1;
}

void IsoDirTree::allocate(BlockCursor &cursor)
{
    m_lPathLba = cursor.allocate(m_pathTableBlocks);
    m_mPathLba = cursor.allocate(m_pathTableBlocks);
    for (Node *d : m_dirs)
        d->lba = cursor.allocate(d->bytes / kBlock);
}

std::vector<std::uint8_t> IsoDirTree::pathTable(bool bigEndian) const
{
    std::vector<std::uint8_t> t(std::size_t(m_pathTableBlocks) * kBlock, 0);
    std::size_t pos = 0;
    for (const Node *d : m_dirs) {
        const bool isRoot = d == m_root.get();
        const std::string id = isRoot ? std::string(1, '\0') : d->id;
        std::uint8_t *p = t.data() + pos;
        p[0] = std::uint8_t(id.size());
        // Path tables number parents with 16 bits; readers of larger trees
        // use the directory records instead.
        const std::uint16_t parent = std::uint16_t(std::min<std::uint32_t>(isRoot ? 1 : d->parent->number, 0xFFFF));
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

void IsoDirTree::writeDirectory(const Node &d, const FileDataPlan &files, std::vector<std::uint8_t> &buf) const
{
    buf.assign(d.bytes, 0);
    const CivilDateTime &own = &d == m_root.get() ? m_rootTime : d.src->times.modified;
    const Node &up = d.parent ? *d.parent : d;
    const CivilDateTime &upDate = d.parent && d.parent != m_root.get() ? up.src->times.modified : m_rootTime;
    std::size_t pos = 0;
    pos += putRecord(buf.data() + pos, std::string(1, '\0'), d.lba, d.bytes, own, 0x02);
    pos += putRecord(buf.data() + pos, std::string(1, '\1'), up.lba, up.bytes, upDate, 0x02);

    auto place = [&](const Node &c, std::uint64_t lba, std::uint64_t bytes, std::uint8_t flags) {
        const std::uint32_t len = recordLength(c.id.size());
        if (pos % kBlock + len > kBlock)
            pos = (pos / kBlock + 1) * kBlock;
        pos += putRecord(buf.data() + pos, c.id, lba, std::uint32_t(bytes), c.src->times.modified, flags);
    };
    for (const auto &cp : d.children) {
        const Node &c = *cp;
        std::uint8_t flags = c.src->hidden ? 0x01 : 0x00;
        if (c.dir) {
            place(c, c.lba, c.bytes, flags | 0x02);
            continue;
        }
        const std::vector<Extent> *ext = files.extentsOf(c.src);
        if (!ext || ext->empty()) {
            place(c, 0, 0, flags);
            continue;
        }
        std::vector<Extent> parts;
        if (c.src->isImported()) {
            parts = *ext;
        } else {
            const Extent &e = ext->front();
            for (std::uint64_t off = 0; off < e.bytes; off += kMaxExtentBytes)
                parts.push_back({e.lba + off / kBlock, std::min(kMaxExtentBytes, e.bytes - off)});
            if (!m_multiExtent)
                parts = {e};
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            place(c, parts[i].lba, parts[i].bytes, std::uint8_t(flags | (i + 1 < parts.size() ? 0x80 : 0)));
    }
}

Result<void> IsoDirTree::write(SectorWriter &out, const FileDataPlan &files) const
{
    if (auto r = out.expectAt(m_lPathLba); !r)
        return r;
    for (bool big : {false, true}) {
        const auto t = pathTable(big);
        if (auto r = out.write(t.data(), m_pathTableBlocks); !r)
            return r;
    }
    std::vector<std::uint8_t> buf;
    for (const Node *d : m_dirs) {
        if (auto r = out.expectAt(d->lba); !r)
            return r;
        writeDirectory(*d, files, buf);
        if (auto r = out.write(buf.data(), d->bytes / kBlock); !r)
            return r;
    }
    return {};
}

void IsoDirTree::rootRecord(std::uint8_t *out) const
{
    putRecord(out, std::string(1, '\0'), m_root->lba, m_root->bytes, m_rootTime, 0x02);
}

bool isoIdentifierBefore(const std::string &a, const std::string &b)
{
    auto split = [](const std::string &s, std::string &name, std::string &ext, std::string &ver) {
        std::string base = s;
        const auto semi = base.rfind(';');
        ver = semi == std::string::npos ? std::string() : base.substr(semi + 1);
        if (semi != std::string::npos)
            base.resize(semi);
        const auto dot = base.rfind('.');
        name = dot == std::string::npos ? base : base.substr(0, dot);
        ext = dot == std::string::npos ? std::string() : base.substr(dot + 1);
    };
    auto padCmp = [](const std::string &x, const std::string &y, char pad) {
        const std::size_t n = std::max(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : pad);
            const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : pad);
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
        return 0;
    };
    std::string an, ae, av, bn, be, bv;
    split(a, an, ae, av);
    split(b, bn, be, bv);
    if (int c = padCmp(an, bn, ' '); c != 0)
        return c < 0;
    if (int c = padCmp(ae, be, ' '); c != 0)
        return c < 0;
    // Higher versions first.
    return padCmp(av, bv, '\0') > 0;
}

} // namespace corvanth::engine::iso
