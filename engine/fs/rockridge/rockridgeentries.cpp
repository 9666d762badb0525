/*
 * Builds the Rock Ridge system use entries for each directory record of the ISO 9660 tree.
 * entries() decides by record role: the root's own record starts with SP and ER, and every record
 * gets PX and TF. A ".." of a relocated folder describes the original parent and adds PL. A named
 * entry adds NM, plus CL for a placeholder and RE for a relocated folder. Each helper allocates an
 * entry at its final size and fills the data in place.
 */
#include "engine/fs/rockridge/rockridgeentries.h"

#include <algorithm>
#include <string_view>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isodate.h"
#include "engine/fs/common/isodirtree.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine {

namespace {

using iso::IsoDirNode;
using iso::RecordRole;

// A SUSP entry of dataBytes zero bytes after its header, for the caller to
// fill: every record of the tree asks for its entries, so each one is made
// with a single allocation.
std::string entry(const char sig[2], std::size_t dataBytes)
{
    // The header holds the two signature bytes, then a one-byte total length, then version 1. The
    // length is one byte, so 4 + dataBytes must stay at or below 255.
    std::string e(4 + dataBytes, '\0');
    e[0] = sig[0];
    e[1] = sig[1];
    e[2] = char(4 + dataBytes);
    e[3] = char(1);
    return e;
}

std::uint8_t *dataOf(std::string &e) { return reinterpret_cast<std::uint8_t *>(e.data()) + 4; }

std::string entry(const char sig[2], std::string_view data)
{
    std::string e = entry(sig, data.size());
    std::copy(data.begin(), data.end(), e.begin() + 4);
    return e;
}

// Both-endian 32-bit values take 8 data bytes: little endian first, then big endian.
std::string both32(const char sig[2], std::uint32_t v)
{
    std::string e = entry(sig, 8);
    iso::put32both(dataOf(e), v);
    return e;
}

std::string sp() { return entry("SP", std::string_view("\xBE\xEF\x00", 3)); }

std::string er()
{
    const std::string id = "RRIP_1991A";
    const std::string des = "THE ROCK RIDGE INTERCHANGE PROTOCOL PROVIDES SUPPORT FOR POSIX FILE SYSTEM SEMANTICS";
    const std::string src = "PLEASE CONTACT DISC PUBLISHER FOR SPECIFICATION SOURCE.  SEE PUBLISHER IDENTIFIER IN "
                            "PRIMARY VOLUME DESCRIPTOR FOR CONTACT INFORMATION.";
    // The ER header gives the lengths of the identifier, descriptor and source, then extension
    // version 1, followed by the three texts.
    std::string data;
    data += char(id.size());
    data += char(des.size());
    data += char(src.size());
    data += char(1);
    return entry("ER", data + id + des + src);
}

std::string px(bool dir, std::uint32_t links)
{
    // Four both-endian fields. Owner and group stay zero as entry() left them.
    std::string e = entry("PX", 32); // mode, links, owner 0, group 0
    iso::put32both(dataOf(e), dir ? RockRidgeEntries::kDirMode : RockRidgeEntries::kFileMode);
    iso::put32both(dataOf(e) + 8, links);
    return e;
}

std::string tf(const FileTimes &t)
{
    // A flags byte followed by three 7-byte record dates in flag order.
    std::string e = entry("TF", 1 + 3 * 7);
    std::uint8_t *d = dataOf(e);
    d[0] = 0x07; // creation, modification, access
    iso::encodeRecordDate(t.created, d + 1);
    iso::encodeRecordDate(t.modified, d + 8);
    iso::encodeRecordDate(t.accessed, d + 15);
    return e;
}

// NM entries hold at most 250 bytes each; longer names continue.
void nm(std::string_view name, std::vector<std::string> &out)
{
    std::size_t at = 0;
    do {
        // At most 250 name bytes keeps each entry at 4 + 1 + 250 = 255. A 254-byte name gives 250
        // bytes with flag 1, then 4 bytes with flag 0. The do-while still emits one NM for an
        // empty name.
        const std::size_t n = std::min<std::size_t>(250, name.size() - at);
        std::string e = entry("NM", 1 + n);
        e[4] = char(at + n < name.size() ? 1 : 0);
        std::copy_n(name.begin() + std::ptrdiff_t(at), n, e.begin() + 5);
        out.push_back(std::move(e));
        at += n;
    } while (at < name.size());
}

// Files get 1. A folder gets 2 for itself and ".", plus one per child folder or placeholder. For
// example, three subfolders and five files give 5.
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

// The root and the relocation folder have no project times, so all three dates come from the
// tree's date for that node.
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
    out.reserve(4);
    // A placeholder stands for a moved folder, so it gets folder mode and link count.
    const bool isDir = node.isDir || node.placeholder;
    // dir 0 is the root, and only its "." record carries SP and ER, placed first.
    if (role == RecordRole::Self && dir == 0) {
        out.push_back(sp());
        out.push_back(er());
    }
    // A relocated folder's ".." names its original parent for POSIX readers.
    const std::uint32_t movedFrom = tree.directory(dir).movedFromParent;
    const bool moved = movedFrom != iso::IsoDirectory::kNoDirectory;
    // For ".." of a moved folder, links and dates describe the original parent rather than the
    // relocation folder.
    const IsoDirNode &shown = role == RecordRole::Parent && moved ? tree.directory(movedFrom).node : node;
    out.push_back(px(isDir, links(tree, shown)));
    out.push_back(tf(timesOf(tree, shown)));
    if (role == RecordRole::Parent && moved)
        out.push_back(both32("PL", tree.directory(movedFrom).lba));
    if (role == RecordRole::Entry) {
        nm(node.relocationFolder ? std::string_view(kRelocationName) : std::string_view(node.src->name()), out);
        if (node.placeholder)
            out.push_back(both32("CL", tree.directory(node.dir).lba));
        if (node.relocated)
            out.push_back(entry("RE", std::size_t(0)));
    }
    return out;
}

} // namespace corvanth::engine
