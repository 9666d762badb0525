#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/result.h"
#include "engine/fs/common/namestore.h"

// The UDF view of a project tree: encoded names, unique ids, link counts and
// the blocks each file entry and directory takes inside the partition that
// holds the file system structures. Built in the layout's first pass; read by
// the writers in the second. Layout thread only.
namespace corvanth::engine {
class ProjectNode;
}

namespace corvanth::engine::udf {

// One per file and folder: 24 bytes, as a tree of 100,000 files holds
// 100,000 of them. What only folders need lives in their UdfFolder.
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
    UdfEntry* self = nullptr; // the folder's own entry
    uint32_t parent = 0;      // index of the parent folder; the root's is the root
    // The file identifiers, right after the folder's entry.
    uint32_t dataBlock = 0;
    uint32_t dataBytes = 0;
    uint16_t linkCount = 1;
    std::vector<UdfEntry> children; // recorded order
    // The names of children when some had to be numbered; empty: each
    // child's name is the encoding of its project name.
    std::vector<std::span<const uint8_t>> numbered;
    uint32_t dataBlocks() const { return uint32_t((uint64_t(dataBytes) + 2047) / 2048); }
};

class UdfTree {
public:
    // Builds the tree below root: names encoded (cut to 255 bytes and kept
    // unique within their folder), unique ids from 16 on (the root has 0).
    static Result<std::unique_ptr<UdfTree>> build(const ProjectNode& root);

    const UdfEntry& root() const { return m_root; }
    const UdfFolder& folder(uint32_t index) const { return m_folders[index]; }
    uint16_t linkCount(const UdfEntry& e) const { return e.isDir() ? m_folders[e.folder].linkCount : 1; }
    // The compressed identifier of a folder's child, in scratch when not kept.
    std::span<const uint8_t> name(const UdfFolder& folder, size_t child, std::vector<uint8_t>& scratch) const;

    // Visits the entries in block order (each folder's entry and identifiers,
    // then its files' entries, then its sub-folders, depth first) until
    // visit returns false; false when it did.
    template <typename Visit>
    bool inBlockOrder(Visit&& visit) const { return walk(*this, visit); }

    // Gives every entry its blocks from `first` on; returns the first block after them.
    uint32_t assignBlocks(uint32_t first);

    uint32_t files() const { return m_files; }
    uint32_t directories() const { return m_directories; } // the root included
    uint64_t nextUniqueId() const { return m_nextUniqueId; }

private:
    template <typename Tree, typename Visit>
    static bool walk(Tree& tree, Visit& visit)
    {
        std::vector<uint32_t> stack { 0 };
        while (!stack.empty()) {
            auto& f = tree.m_folders[stack.back()];
            stack.pop_back();
            if (!visit(*f.self))
                return false;
            for (auto& c : f.children)
                if (!c.isDir() && !visit(c))
                    return false;
            for (auto it = f.children.rbegin(); it != f.children.rend(); ++it)
                if (it->isDir())
                    stack.push_back(it->folder);
        }
        return true;
    }

    UdfEntry m_root;
    std::vector<UdfFolder> m_folders; // by index; children stay put when it grows
    NameStore m_names;
    uint32_t m_files = 0;
    uint32_t m_directories = 0;
    uint64_t m_nextUniqueId = 16;
};

// Largest extent one allocation descriptor may describe: 2^30 - 1 bytes,
// rounded down to whole blocks so that only a file's last extent is partial.
constexpr uint32_t maxExtentBytes = 0x3FFFF800;

} // namespace corvanth::engine::udf
