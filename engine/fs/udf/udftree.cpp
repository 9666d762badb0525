#include "engine/fs/udf/udftree.h"

#include <algorithm>
#include <string>

#include "engine/fs/common/uniquenames.h"
#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine::udf {

namespace {

// A file identifier holds at most 255 bytes of compressed name.
constexpr size_t maxNameBytes = 255;

std::vector<uint8_t> fitName(const std::string& utf8, UniqueNames<std::vector<uint8_t>>& taken)
{
    const std::u16string full = utf8ToUtf16(utf8);
    // A cut name may meet a sibling's; number it like "name~2" until unique.
    const auto numbered = [&full](unsigned n) {
        const std::u16string tag = utf8ToUtf16("~" + std::to_string(n));
        std::u16string base = full;
        const std::vector<uint8_t> probe = encodeCompressed(full + tag, maxNameBytes);
        const size_t unit = probe.empty() || probe[0] == 8 ? 1 : 2;
        const size_t room = (maxNameBytes - 1) / unit;
        if (base.size() + tag.size() > room)
            base.resize(room - tag.size());
        return encodeCompressed(base + tag, maxNameBytes);
    };
    return taken.claim(encodeCompressed(full, maxNameBytes), [](const auto& name) { return name; }, numbered, 2);
}

std::vector<uint8_t> encodedName(const ProjectNode& node)
{
    std::vector<uint8_t> out;
    encodeCompressedUtf8(node.name(), maxNameBytes, out);
    return out;
}

// The encoded names of a folder's children, in order; numbered says whether
// they are other than each name's own encoding. Project names are unique
// within a folder, so their encodings nearly always are too; only when two
// meet (names cut to the field, or unconvertible bytes) are the names
// numbered one by one, the first one keeping its name.
std::vector<std::vector<uint8_t>> folderNames(const ProjectNode& folder, bool& numbered)
{
    std::vector<std::vector<uint8_t>> names;
    names.reserve(folder.children().size());
    for (const auto& child : folder.children())
        names.push_back(encodedName(*child));
    std::vector<const std::vector<uint8_t>*> sorted;
    sorted.reserve(names.size());
    for (const auto& n : names)
        sorted.push_back(&n);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return *a < *b; });
    const bool unique = std::adjacent_find(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return *a == *b;
    }) == sorted.end();
    numbered = !unique;
    if (!unique) {
        UniqueNames<std::vector<uint8_t>> taken;
        size_t i = 0;
        for (const auto& child : folder.children())
            names[i++] = fitName(child->name(), taken);
    }
    return names;
}

UdfFolder folderFor(const ProjectNode& node, uint32_t parent, uint32_t uniqueId)
{
    UdfFolder f;
    f.node = &node;
    f.parent = parent;
    f.uniqueId = uniqueId;
    return f;
}

} // namespace

Result<std::unique_ptr<UdfTree>> UdfTree::build(const ProjectNode& root)
{
    auto tree = std::make_unique<UdfTree>();
    tree->m_folders.push_back(folderFor(root, 0, 0));

    // Iterative walk: deep trees must not exhaust the stack.
    std::vector<uint32_t> pending { 0 };
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        ++tree->m_directories;
        const ProjectNode& folder = *tree->m_folders[index].node;
        bool numbered = false;
        const std::vector<std::vector<uint8_t>> names = folderNames(folder, numbered);
        // The parent entry; the root's parent is the root itself.
        uint64_t bytes = fileIdentifierSize(0);
        uint32_t subdirs = 0;
        size_t at = 0;
        for (const auto& child : folder.children()) {
            bytes += fileIdentifierSize(uint32_t(names[at++].size()));
            if (child->isDir())
                ++subdirs;
            else
                ++tree->m_files;
        }
        if (bytes > maxExtentBytes)
            return makeError(errc::UnsupportedFormat, "UDF: too many entries in one folder: " + folder.path());
        const uint32_t firstChildId = uint32_t(tree->m_nextUniqueId);
        tree->m_nextUniqueId += folder.children().size();
        {
            UdfFolder& f = tree->m_folders[index];
            f.dataBytes = uint32_t(bytes);
            f.firstChildId = firstChildId;
            f.firstSub = uint32_t(tree->m_folders.size());
            f.subCount = subdirs;
            if (numbered)
                for (const auto& n : names)
                    f.numbered.push_back(tree->m_names.keep(n));
        }
        const size_t first = tree->m_folders.size();
        uint32_t id = firstChildId;
        for (const auto& child : folder.children()) {
            if (child->isDir())
                tree->m_folders.push_back(folderFor(*child, index, id));
            ++id;
        }
        for (size_t i = tree->m_folders.size(); i-- > first;)
            pending.push_back(uint32_t(i));
    }
    tree->m_folders.shrink_to_fit(); // the table lives through the write
    return tree;
}

std::span<const uint8_t> UdfTree::name(const UdfFolder& folder, size_t child, std::vector<uint8_t>& scratch) const
{
    // A child beyond the numbered ones is one the project gained after the
    // layout; the writer's block count refuses that image.
    if (child < folder.numbered.size())
        return folder.numbered[child];
    encodeCompressedUtf8(folder.node->children()[child]->name(), maxNameBytes, scratch);
    return scratch;
}

uint32_t UdfTree::assignBlocks(uint32_t first)
{
    // The order of inBlockOrder(): a folder's entry, its identifiers, its
    // files' entries, then its sub-folders.
    uint32_t next = first;
    std::vector<uint32_t> stack { 0 };
    while (!stack.empty()) {
        UdfFolder& f = m_folders[stack.back()];
        stack.pop_back();
        f.entryBlock = next++;
        f.dataBlock = next;
        next += f.dataBlocks() + uint32_t(f.node->children().size() - f.subCount);
        for (uint32_t k = f.subCount; k-- > 0;)
            stack.push_back(f.firstSub + k);
    }
    return next;
}

} // namespace corvanth::engine::udf
