#pragma once
// A directory hierarchy of the ISO 9660 family (the ISO 9660 tree or the
// Joliet tree) built from the project: identifiers, record order, directory
// numbers, directory extents, path tables, and the records themselves, with
// optional system use entries (Rock Ridge) placed inline or in continuation
// blocks, and optional relocation of directories deeper than eight levels.
// The owning writer calls build() and allocate() in pass 1 and write() in
// pass 2. File extents come from the shared FileDataPlan.
// Layout/producer thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fs/common/namestore.h"
#include "engine/project/civildatetime.h"
#include "engine/base/result.h"

namespace corvanth::engine {
class BlockCursor;
class FileDataPlan;
class ProjectNode;
class SectorWriter;
} // namespace corvanth::engine

namespace corvanth::engine::iso {

class IsoNamer;
class SystemUseProvider;

// One per file and folder of a tree: 16 bytes, as a tree of 100,000 files
// holds 100,000 of them. What only folders need lives in their IsoDirectory.
// The identifier is the namer's identifier of src unless it was renumbered
// (or is the relocation folder's): then the tree keeps its bytes aside.
struct IsoDirNode {
    const ProjectNode *src = nullptr; // the project node (the root's for the root and the relocation folder)
    std::uint32_t dir = 0;            // folders and placeholders: index of the (moved) directory
    std::uint8_t idLength = 0;        // identifier bytes (root: 0)
    bool isDir : 1 = false;
    bool renamed : 1 = false; // the identifier is kept by the tree
    // Relocation of deep directories: the folder that holds them, the
    // placeholder left at the old place (dir: the moved directory), and the
    // moved directory's own entry in the relocation folder.
    bool relocationFolder : 1 = false;
    bool placeholder : 1 = false;
    bool relocated : 1 = false;
};

// A directory of the tree; the root is number 0.
struct IsoDirectory {
    IsoDirNode node;                 // the folder's own entry (its "." record)
    std::uint32_t parent = 0;        // directory index of the parent (the root's is the root)
    std::uint32_t movedFromParent = kNoDirectory; // relocated: the directory it was moved out of
    std::uint32_t lba = 0;           // first block
    std::uint32_t bytes = 0;         // size in bytes (whole blocks)
    std::uint32_t number = 0;        // path table number (1 = root)
    std::vector<IsoDirNode> children; // in record order

    static constexpr std::uint32_t kNoDirectory = 0xFFFFFFFFu;
};

class IsoDirTree {
public:
    using Node = IsoDirNode;
    using Directory = IsoDirectory;

    struct Options {
        bool multiExtent = false;        // files above 4 GiB - 1 get several records
        bool relocateDeep = false;       // move folders deeper than 8 levels into relocationName
        std::string relocationName;      // identifier of the relocation folder
        const SystemUseProvider *systemUse = nullptr;
    };

    // Largest extent of a multi-extent file: the last whole block below 4 GiB.
    static constexpr std::uint64_t kMaxExtentBytes = 0xFFFFF800ull;

    // Builds the tree; rootTime is the date of the root's records. The namer
    // must outlive the tree: write() asks it again for the identifiers it
    // did not keep.
    Result<void> build(const ProjectNode &root, const IsoNamer &namer, const Options &options, CivilDateTime rootTime);
    // Builds without extensions (multi-extent as given).
    Result<void> build(const ProjectNode &root, const IsoNamer &namer, bool multiExtent, CivilDateTime rootTime)
    {
        Options o;
        o.multiExtent = multiExtent;
        return build(root, namer, o, rootTime);
    }
    // Pass 1: L and M path tables, the directories breadth first, then the
    // continuation blocks.
    void allocate(BlockCursor &cursor);

    // Pass 2, in the order allocate() took the blocks.
    Result<void> write(SectorWriter &out, const FileDataPlan &files) const;

    // The 34-byte root record of a volume descriptor.
    void rootRecord(std::uint8_t *out) const;
    std::uint32_t pathTableBytes() const { return m_pathTableBytes; }
    std::uint64_t lPathTableLba() const { return m_lPathLba; }
    std::uint64_t mPathTableLba() const { return m_mPathLba; }
    const Directory &root() const { return m_tree.front(); }
    const Directory &directory(std::uint32_t index) const { return m_tree[index]; }
    static bool isRoot(const Node &n) { return n.isDir && n.dir == 0; }
    // Identifier bytes of a node, in scratch when they are not kept.
    std::string_view id(const Node &n, std::string &scratch) const;
    // Date of a node's records.
    const CivilDateTime &dateOf(const Node &n) const;

private:
    class Emitter;
    std::uint32_t recordCount(const Node &n) const;
    std::vector<std::uint8_t> pathTable(bool bigEndian) const;
    Result<void> buildChildren(std::uint32_t dir);
    // A node for id, keeping the bytes only when the namer would not give them back.
    Node makeNode(const ProjectNode &src, std::string_view id, bool renamed, bool relocated = false);
    void sortChildren(std::uint32_t dir);
    Result<void> relocate();

    const IsoNamer *m_namer = nullptr;
    std::vector<Directory> m_tree; // by directory index; the root first
    // Renumbered identifiers by node: a project node has one entry in a
    // tree, or two when its folder was relocated (the placeholder and the
    // moved folder).
    struct KeptKey {
        const ProjectNode *src;
        bool relocated;
        bool operator==(const KeptKey &) const = default;
    };
    struct KeptHash {
        std::size_t operator()(const KeptKey &k) const { return std::hash<const void *>{}(k.src) ^ k.relocated; }
    };
    std::unordered_map<KeptKey, std::string_view, KeptHash> m_kept;
    std::string m_relocationId;
    NameStore m_ids;
    std::vector<std::uint32_t> m_dirs; // breadth first = path table order
    Options m_opt;
    CivilDateTime m_rootTime;
    std::uint32_t m_pathTableBytes = 0;
    std::uint32_t m_pathTableBlocks = 0;
    std::uint64_t m_lPathLba = 0;
    std::uint64_t m_mPathLba = 0;
    std::uint64_t m_ceBlocks = 0;
    std::uint64_t m_ceLba = 0;
};

} // namespace corvanth::engine::iso
