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

// The encoded names of a folder's children, in order. Project names are
// unique within a folder, so their encodings nearly always are too; only when
// two meet (names cut to the field, or unconvertible bytes) are the names
// numbered one by one, the first one keeping its name.
std::vector<std::vector<uint8_t>> folderNames(const ProjectNode& folder)
{
    std::vector<std::vector<uint8_t>> names;
    names.reserve(folder.children().size());
    for (const auto& child : folder.children())
        names.push_back(encodeCompressed(utf8ToUtf16(child->name()), maxNameBytes));
    std::vector<const std::vector<uint8_t>*> sorted;
    sorted.reserve(names.size());
    for (const auto& n : names)
        sorted.push_back(&n);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return *a < *b; });
    const bool unique = std::adjacent_find(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return *a == *b;
    }) == sorted.end();
    if (!unique) {
        UniqueNames<std::vector<uint8_t>> taken;
        size_t i = 0;
        for (const auto& child : folder.children())
            names[i++] = fitName(child->name(), taken);
    }
    return names;
}

} // namespace

Result<std::unique_ptr<UdfTree>> UdfTree::build(const ProjectNode& root)
{
    auto tree = std::make_unique<UdfTree>();
    tree->m_root = std::make_unique<UdfEntry>();
    UdfEntry& r = *tree->m_root;
    r.node = &root;
    r.isDir = true;
    r.hidden = false;
    r.uniqueId = 0;

    // Iterative walk: deep trees must not exhaust the stack.
    std::vector<UdfEntry*> pending { &r };
    while (!pending.empty()) {
        UdfEntry* dir = pending.back();
        pending.pop_back();
        ++tree->m_directories;
        std::vector<std::vector<uint8_t>> names = folderNames(*dir->node);
        // The parent entry; the root's parent is the root itself.
        dir->dataBytes = fileIdentifierSize(0);
        uint16_t subdirs = 0;
        dir->children.reserve(names.size());
        size_t index = 0;
        for (const auto& child : dir->node->children()) {
            auto e = std::make_unique<UdfEntry>();
            e->node = child.get();
            e->parent = dir;
            e->isDir = child->isDir();
            e->hidden = child->hidden;
            e->name = tree->m_names.keep(names[index++]);
            e->uniqueId = tree->m_nextUniqueId++;
            dir->dataBytes += fileIdentifierSize(uint32_t(e->name.size()));
            if (e->isDir)
                ++subdirs;
            else
                ++tree->m_files;
            dir->children.push_back(std::move(e));
        }
        if (dir->dataBytes > maxExtentBytes)
            return makeError(errc::UnsupportedFormat,
                             "UDF: too many entries in one folder: " + dir->node->path());
        // Entries pointing at a folder: its identifier in the parent (or the
        // root's own parent entry) and each sub-folder's parent entry.
        dir->linkCount = uint16_t(1 + subdirs);
        for (auto it = dir->children.rbegin(); it != dir->children.rend(); ++it)
            if ((*it)->isDir)
                pending.push_back(it->get());
    }

    // Block order: depth first, a folder's entry and identifiers, then its
    // files' entries, then each sub-folder.
    std::vector<UdfEntry*> stack { &r };
    while (!stack.empty()) {
        UdfEntry* dir = stack.back();
        stack.pop_back();
        tree->m_order.push_back(dir);
        for (const auto& c : dir->children)
            if (!c->isDir)
                tree->m_order.push_back(c.get());
        for (auto it = dir->children.rbegin(); it != dir->children.rend(); ++it)
            if ((*it)->isDir)
                stack.push_back(it->get());
    }
    return tree;
}

uint32_t UdfTree::assignBlocks(uint32_t first)
{
    uint32_t next = first;
    for (UdfEntry* e : m_order) {
        e->entryBlock = next++;
        if (e->isDir) {
            e->dataBlock = next;
            next += e->dataBlocks();
        }
    }
    return next;
}

} // namespace corvanth::engine::udf
