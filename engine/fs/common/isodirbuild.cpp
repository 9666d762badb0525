// Building an ISO 9660 family tree from the project: each folder's
// identifiers made unique, the records put in order, and folders deeper
// than eight levels relocated. The directories themselves are laid out and
// written in isodirtree.cpp.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/common/isodirtree.h"
#include "engine/fs/common/isonamer.h"
#include "engine/fs/common/uniquenames.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::iso {

// A renamed identifier is stored once in m_ids and found again through m_kept, keyed by source and
// relocation state. Any other identifier is made again from the namer when it is needed, so a node
// itself holds only the identifier's length.
IsoDirTree::Node IsoDirTree::makeNode(const ProjectNode &src, std::string_view id, bool renamed, bool relocated)
{
    Node n;
    n.src = &src;
    n.idLength = std::uint8_t(id.size());
    n.isDir = src.isDir();
    n.relocated = relocated;
    // Most identifiers are the namer's own; only renumbered ones take room.
    n.renamed = renamed;
    if (renamed)
        m_kept[{&src, relocated}] = m_ids.keep(id);
    return n;
}

// Orders a directory's records by identifier, each identifier made once.
void IsoDirTree::sortChildren(std::uint32_t dir)
{
    // Sorts index pairs rather than nodes, then rebuilds the children from the indices in sorted
    // order.
    std::vector<Node> &kids = m_tree[dir].children;
    std::vector<std::pair<std::string, std::uint32_t>> keyed(kids.size());
    for (std::uint32_t i = 0; i < kids.size(); ++i) {
        std::string scratch;
        keyed[i] = {std::string(id(kids[i], scratch)), i};
    }
    const IsoNamer &namer = *m_namer;
    std::sort(keyed.begin(), keyed.end(),
              [&namer](const auto &a, const auto &b) { return namer.before(a.first, b.first); });
    std::vector<Node> sorted;
    sorted.reserve(kids.size());
    for (const auto &k : keyed)
        sorted.push_back(kids[k.second]);
    kids = std::move(sorted);
}

// Names one folder's entries. It sorts them by project name, claims a unique identifier for each
// under the namer's clash key, and sorts the records into identifier order. It then appends a
// Directory for each subfolder to m_tree, which build visits in turn.
Result<void> IsoDirTree::buildChildren(std::uint32_t dir)
{
    const ProjectNode &folder = *m_tree[dir].node.src;
    const IsoNamer &namer = *m_namer;
    std::vector<const ProjectNode *> kids;
    kids.reserve(folder.children().size());
    for (const auto &c : folder.children())
        kids.push_back(c.get());
    // Clashes are settled in a fixed order, so that the same project always
    // gives the same names.
    std::sort(kids.begin(), kids.end(), [](const ProjectNode *a, const ProjectNode *b) { return a->name() < b->name(); });
    UniqueNames<std::string> taken;
    taken.reserve(kids.size());
    const auto key = [&namer](const std::string &id) { return namer.clashKey(id); };
    struct Named {
        std::string id;
        const ProjectNode *src;
        bool renamed;
    };
    std::vector<Named> named;
    named.reserve(kids.size());
    for (const ProjectNode *k : kids) {
        std::string wanted = namer.identifier(*k);
        std::string id = taken.claim(wanted, key, [&](unsigned n) { return namer.variant(*k, n); });
        // A directory record holds the identifier's length in one byte, so 255 is the most it
        // allows.
        if (id.size() > 255)
            return makeError(errc::InvalidName, "identifier too long: " + k->path());
        // Only identifiers that differ from the namer's first choice are kept in the name store.
        const bool renamed = id != wanted;
        named.push_back({std::move(id), k, renamed});
    }
    std::sort(named.begin(), named.end(), [&namer](const Named &a, const Named &b) { return namer.before(a.id, b.id); });
    std::vector<Node> children;
    children.reserve(named.size());
    for (const auto &[id, k, renamed] : named) {
        children.push_back(makeNode(*k, id, renamed));
        if (k->isDir()) {
            // The subfolder's index in m_tree is the position it is about to take; sub.node copies
            // the child, so both carry the same dir.
            children.back().dir = std::uint32_t(m_tree.size());
            Directory sub;
            sub.node = children.back();
            sub.parent = dir;
            m_tree.push_back(std::move(sub));
        }
    }
    // Assigned only after the loop, because pushing onto m_tree may move its elements.
    m_tree[dir].children = std::move(children);
    return {};
}

// Walks the tree depth-first, tracking each directory's level. A folder that would sit at level 9
// or deeper is replaced in its parent by an empty file placeholder and appended to a relocation
// folder. That folder is made in the root on first need, and each moved folder's name must be
// unique among the other moved folders.
Result<void> IsoDirTree::relocate()
{
    const IsoNamer &namer = *m_namer;
    std::uint32_t folder = Directory::kNoDirectory;
    UniqueNames<std::string> movedNames; // names in the relocation folder
    const auto key = [&namer](const std::string &id) { return namer.clashKey(id); };
    std::string scratch;
    // ISO 9660 counts the root as level 1 and allows 8 levels.
    std::vector<std::pair<std::uint32_t, int>> stack{{0, 1}};
    while (!stack.empty()) {
        auto [d, level] = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < m_tree[d].children.size(); ++i) {
            // Taken as a copy, not a reference: pushing onto m_tree below may move the Directory
            // that owns this children vector.
            const Node c = m_tree[d].children[i];
            if (!c.isDir)
                continue;
            // E.g. a child of a level 8 folder would be at level 9, so it is moved.
            if (level + 1 <= 8) {
                stack.push_back({c.dir, level + 1});
                continue;
            }
            if (folder == Directory::kNoDirectory) {
                UniqueNames<std::string> rootNames;
                for (const Node &k : m_tree[0].children)
                    rootNames.take(key(std::string(id(k, scratch))));
                // The relocation folder's name is claimed against the keys of the root's existing
                // identifiers, with a number appended to the option's name on a clash.
                const std::string name = rootNames.claim(m_opt.relocationName, key, [&](unsigned n) {
                    return m_opt.relocationName + std::to_string(n);
                });
                Node f;
                f.src = m_tree[0].node.src;
                f.isDir = true;
                f.relocationFolder = true;
                m_relocationId = name;
                f.idLength = std::uint8_t(name.size());
                folder = f.dir = std::uint32_t(m_tree.size());
                Directory dir;
                dir.node = f;
                dir.parent = 0;
                m_tree.push_back(std::move(dir));
                m_tree[0].children.push_back(f);
            }
            // Looked up again after m_tree may have grown, since the copy c cannot be changed in
            // place.
            Node &placeholder = m_tree[d].children[i];
            placeholder.isDir = false;
            placeholder.placeholder = true;
            const ProjectNode &src = *c.src;
            const std::string name = movedNames.claim(std::string(id(c, scratch)), key,
                                                      [&](unsigned n) { return namer.variant(src, n); });
            // Counts as renamed when the claimed name differs from the namer's own identifier, so
            // that id() later reads it from the store.
            Node moved = makeNode(src, name, name != namer.identifier(src), true);
            moved.dir = c.dir;
            Directory &movedDir = m_tree[c.dir];
            movedDir.node = moved;
            movedDir.parent = folder;
            movedDir.movedFromParent = d;
            m_tree[folder].children.push_back(moved);
            // The moved folder now sits at level 3; its own deep parts move in turn.
            stack.push_back({c.dir, 3});
        }
    }
    // Both folders gained children at the end, so they are sorted back into identifier order.
    if (folder != Directory::kNoDirectory) {
        sortChildren(0);
        sortChildren(folder);
    }
    return {};
}

bool isoIdentifierBefore(std::string_view a, std::string_view b)
{
    // Views, not copies, and one scan per identifier: directories of
    // thousands of entries sort with this.
    struct Parts {
        std::string_view name, ext, ver;
    };
    auto split = [](std::string_view base) {
        Parts p;
        const auto last = [](std::string_view v, char c) {
            const void *at = v.empty() ? nullptr : ::memrchr(v.data(), c, v.size());
            return at ? std::size_t(static_cast<const char *>(at) - v.data()) : std::string_view::npos;
        };
        const std::size_t semi = last(base, ';');
        // The extension's dot is searched for only before the version's semicolon.
        const std::size_t dot = last(semi == std::string_view::npos ? base : base.substr(0, semi), '.');
        if (semi != std::string_view::npos) {
            p.ver = base.substr(semi + 1);
            base = base.substr(0, semi);
        }
        p.name = dot == std::string_view::npos ? base : base.substr(0, dot);
        if (dot != std::string_view::npos)
            p.ext = base.substr(dot + 1);
        return p;
    };
    auto padCmp = [](std::string_view x, std::string_view y, char pad) {
        const std::size_t common = std::min(x.size(), y.size());
        if (int c = common ? std::memcmp(x.data(), y.data(), common) : 0; c != 0)
            return c;
        // The shorter one continues with pad characters.
        const bool xLonger = x.size() > y.size();
        const std::string_view rest = xLonger ? x.substr(common) : y.substr(common);
        for (char ch : rest) {
            if (ch != pad) {
                const bool restBigger = static_cast<unsigned char>(ch) > static_cast<unsigned char>(pad);
                // Returns positive when x is the longer side and its first non-pad character is
                // larger, or when y is the longer side and its first non-pad character is smaller.
                return (restBigger == xLonger) ? 1 : -1;
            }
        }
        return 0;
    };
    const Parts pa = split(a);
    const Parts pb = split(b);
    if (int c = padCmp(pa.name, pb.name, ' '); c != 0)
        return c < 0;
    if (int c = padCmp(pa.ext, pb.ext, ' '); c != 0)
        return c < 0;
    // Higher versions first.
    return padCmp(pa.ver, pb.ver, '\0') > 0;
}

} // namespace corvanth::engine::iso
