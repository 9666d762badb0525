#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/result.h"
#include "engine/fs/common/namestore.h"
#include "engine/project/projectnode.h"

// The UDF view of a project tree: encoded names, unique ids, link counts and
// the blocks each file entry and directory takes inside the partition that
// holds the file system structures. Built in the layout's first pass; read by
// the writers in the second. Layout thread only.
namespace corvanth::engine::udf {

// A file or folder as the writers see it. The tree keeps none per file:
// entries are made from the project and the folder table when they are
// needed, as a folder's children are the project folder's, in its order.
struct UdfEntry {
    static constexpr uint32_t noFolder = 0xFFFFFFFFu;

    const ProjectNode* node = nullptr;
    uint32_t uniqueId = 0; // 16 on; the root's is 0
    // Block of the (extended) file entry, relative to the structures' partition.
    uint32_t entryBlock = 0;
    uint32_t folder = noFolder; // folders: their index in the tree (the root's is 0)
    bool isDir() const { return folder != noFolder; }
};

struct UdfFolder {
    const ProjectNode* node = nullptr;
    uint32_t parent = 0;       // index of the parent folder; the root's is the root
    uint32_t uniqueId = 0;     // the folder's own
    uint32_t entryBlock = 0;   // the folder's own entry
    uint32_t firstChildId = 0; // the children's unique ids follow each other from here
    uint32_t firstSub = 0;     // the sub-folders' indexes follow each other from here
    uint32_t subCount = 0;
    // The file identifiers, right after the folder's entry; the files'
    // entries follow them, one block each.
    uint32_t dataBlock = 0;
    uint32_t dataBytes = 0;
    // The names of the children when some had to be numbered; empty: each
    // child's name is the encoding of its project name.
    std::vector<std::span<const uint8_t>> numbered;
    uint32_t dataBlocks() const { return uint32_t((uint64_t(dataBytes) + 2047) / 2048); }
    // Entries pointing at the folder: its identifier in the parent (or the
    // root's own parent entry) and each sub-folder's parent entry; the field
    // holds no more than 65535.
    uint16_t linkCount() const { return uint16_t(std::min<uint32_t>(1 + subCount, 0xFFFF)); }
};

class UdfTree {
public:
    // Builds the tree below root: names encoded (cut to 255 bytes and kept
    // unique within their folder), unique ids from 16 on (the root has 0).
    // The project must not change while the tree is in use.
    static Result<std::unique_ptr<UdfTree>> build(const ProjectNode& root);

    UdfEntry root() const { return entryOf(0); }
    const UdfFolder& folder(uint32_t index) const { return m_folders[index]; }
    UdfEntry entryOf(uint32_t folder) const
    {
        const UdfFolder& f = m_folders[folder];
        return UdfEntry { f.node, f.uniqueId, f.entryBlock, folder };
    }
    uint16_t linkCount(const UdfEntry& e) const { return e.isDir() ? m_folders[e.folder].linkCount() : 1; }
    // The compressed identifier of a folder's child, in scratch when not kept.
    std::span<const uint8_t> name(const UdfFolder& folder, size_t child, std::vector<uint8_t>& scratch) const;

    // Calls visit(entry, position) for each child of a folder, in recorded order.
    template <typename Visit>
    void eachChild(uint32_t index, Visit&& visit) const
    {
        const UdfFolder& f = m_folders[index];
        uint32_t fileBlock = f.dataBlock + f.dataBlocks();
        uint32_t sub = f.firstSub;
        uint32_t id = f.firstChildId;
        size_t at = 0;
        for (const auto& c : f.node->children()) {
            UdfEntry e = c->isDir() ? entryOf(sub++) : UdfEntry { c.get(), id, fileBlock++ };
            ++id;
            visit(e, at++);
        }
    }

    // Visits the entries in block order (each folder's entry and identifiers,
    // then its files' entries, then its sub-folders, depth first) until
    // visit returns false; false when it did.
    template <typename Visit>
    bool inBlockOrder(Visit&& visit) const
    {
        std::vector<uint32_t> stack { 0 };
        while (!stack.empty()) {
            const uint32_t index = stack.back();
            stack.pop_back();
            if (!visit(entryOf(index)))
                return false;
            bool going = true;
            eachChild(index, [&](const UdfEntry& e, size_t) {
                if (going && !e.isDir())
                    going = visit(e);
            });
            if (!going)
                return false;
            const UdfFolder& f = m_folders[index];
            for (uint32_t k = f.subCount; k-- > 0;)
                stack.push_back(f.firstSub + k);
        }
        return true;
    }

    // Gives every entry its blocks from `first` on; returns the first block after them.
    uint32_t assignBlocks(uint32_t first);

    uint32_t files() const { return m_files; }
    uint32_t directories() const { return m_directories; } // the root included
    uint64_t nextUniqueId() const { return m_nextUniqueId; }

private:
    std::vector<UdfFolder> m_folders; // by index
    NameStore m_names;
    uint32_t m_files = 0;
    uint32_t m_directories = 0;
    uint64_t m_nextUniqueId = 16;
};

// Largest extent one allocation descriptor may describe: 2^30 - 1 bytes,
// rounded down to whole blocks so that only a file's last extent is partial.
constexpr uint32_t maxExtentBytes = 0x3FFFF800;

} // namespace corvanth::engine::udf
