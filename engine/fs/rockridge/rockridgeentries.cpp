#include "engine/fs/rockridge/rockridgeentries.h"

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/isodirtree.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine {

namespace {

using iso::IsoDirNode;
using iso::RecordRole;

std::string entry(const char sig[2], const std::string &data)
{
    std::string e;
    e += sig[0];
    e += sig[1];
    e += char(4 + data.size());
    e += char(1);
    return e + data;
}

std::string both32(std::uint32_t v)
{
    std::uint8_t b[8];
    iso::put32both(b, v);
    return std::string(reinterpret_cast<char *>(b), 8);
}

std::string sp() { return entry("SP", std::string("\xBE\xEF\x00", 3)); }

std::string er()
{
    const std::string id = "RRIP_1991A";
    const std::string des = "THE ROCK RIDGE INTERCHANGE PROTOCOL PROVIDES SUPPORT FOR POSIX FILE SYSTEM SEMANTICS";
    const std::string src = "PLEASE CONTACT DISC PUBLISHER FOR SPECIFICATION SOURCE.  SEE PUBLISHER IDENTIFIER IN "
                            "PRIMARY VOLUME DESCRIPTOR FOR CONTACT INFORMATION.";
    std::string data;
    data += char(id.size());
    data += char(des.size());
    data += char(src.size());
    data += char(1);
    return entry("ER", data + id + des + src);
}

std::string px(bool dir, std::uint32_t links)
{
    return entry("PX", both32(dir ? RockRidgeEntries::kDirMode : RockRidgeEntries::kFileMode) + both32(links) +
                           both32(0) + both32(0));
}

std::string tf(const FileTimes &t)
{
    std::string data(1, char(0x07)); // creation, modification, access
    for (const CivilDateTime *d : {&t.created, &t.modified, &t.accessed}) {
        std::uint8_t b[7];
        iso::encodeRecordDate(*d, b);
        data.append(reinterpret_cast<char *>(b), 7);
    }
    return entry("TF", data);
}

// NM entries hold at most 250 bytes each; longer names continue.
void nm(const std::string &name, std::vector<std::string> &out)
{
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(250, name.size() - at);
        const bool more = at + n < name.size();
        out.push_back(entry("NM", std::string(1, char(more ? 1 : 0)) + name.substr(at, n)));
        at += n;
    } while (at < name.size());
}

std::uint32_t links(const iso::IsoDirTree &tree, const IsoDirNode &n)
{
    if (!n.isDir && !n.placeholder)
        return 1;
    std::uint32_t c = 2;
    for (const auto &k : tree.directory(n.dir).children)
        if (k.isDir || k.placeholder)
            ++c;
    return c;
}

FileTimes timesOf(const iso::IsoDirTree &tree, const IsoDirNode &n)
{
    if (iso::IsoDirTree::isRoot(n) || n.relocationFolder) {
        const CivilDateTime &d = tree.dateOf(n);
        return FileTimes{d, d, d};
    }
    return n.src->times;
}

} // namespace

std::vector<std::string> RockRidgeEntries::entries(const iso::IsoDirTree &tree, std::uint32_t dir,
                                                   const IsoDirNode &node, RecordRole role) const
{
    std::vector<std::string> out;
    const bool isDir = node.isDir || node.placeholder;
    if (role == RecordRole::Self && dir == 0) {
        out.push_back(sp());
        out.push_back(er());
    }
    // A relocated folder's ".." names its original parent for POSIX readers.
    const std::uint32_t movedFrom = tree.directory(dir).movedFromParent;
    const bool moved = movedFrom != iso::IsoDirectory::kNoDirectory;
    const IsoDirNode &shown = role == RecordRole::Parent && moved ? tree.directory(movedFrom).node : node;
    out.push_back(px(isDir, links(tree, shown)));
    out.push_back(tf(timesOf(tree, shown)));
    if (role == RecordRole::Parent && moved)
        out.push_back(entry("PL", both32(tree.directory(movedFrom).lba)));
    if (role == RecordRole::Entry) {
        nm(node.relocationFolder ? std::string(kRelocationName) : node.src->name(), out);
        if (node.placeholder)
            out.push_back(entry("CL", both32(tree.directory(node.dir).lba)));
        if (node.relocated)
            out.push_back(entry("RE", std::string()));
    }
    return out;
}

} // namespace corvanth::engine
