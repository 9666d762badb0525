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

// One per file and folder, so kept small.
struct UdfEntry {
    const ProjectNode* node = nullptr;
    UdfEntry* parent = nullptr;
    std::span<const uint8_t> name; // compressed identifier, kept by the tree; empty for the root
    std::vector<std::unique_ptr<UdfEntry>> children; // folders only, recorded order
    uint64_t uniqueId = 0;
    uint16_t linkCount = 1;
    bool isDir = false;
    bool hidden = false;

    // Block of the (extended) file entry, relative to the structures' partition.
    uint32_t entryBlock = 0;
    // Folders: their file identifiers, right after the entry.
    uint32_t dataBlock = 0;
    uint64_t dataBytes = 0;
    uint32_t dataBlocks() const { return uint32_t((dataBytes + 2047) / 2048); }
};

class UdfTree {
public:
    // Builds the tree below root: names encoded (cut to 255 bytes and kept
    // unique within their folder), unique ids from 16 on (the root has 0).
    static Result<std::unique_ptr<UdfTree>> build(const ProjectNode& root);

    UdfEntry& root() { return *m_root; }
    // Entries in block order: each folder's entry and identifiers, then its
    // files' entries, then its sub-folders, depth first.
    const std::vector<UdfEntry*>& order() const { return m_order; }

    // Gives every entry its blocks from `first` on; returns the first block after them.
    uint32_t assignBlocks(uint32_t first);

    uint32_t files() const { return m_files; }
    uint32_t directories() const { return m_directories; } // the root included
    uint64_t nextUniqueId() const { return m_nextUniqueId; }

private:
    std::unique_ptr<UdfEntry> m_root;
    NameStore m_names;
    std::vector<UdfEntry*> m_order;
    uint32_t m_files = 0;
    uint32_t m_directories = 0;
    uint64_t m_nextUniqueId = 16;
};

// Largest extent one allocation descriptor may describe: 2^30 - 1 bytes,
// rounded down to whole blocks so that only a file's last extent is partial.
constexpr uint32_t maxExtentBytes = 0x3FFFF800;

} // namespace corvanth::engine::udf
