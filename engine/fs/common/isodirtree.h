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

// One per file and folder of a tree, so kept small.
struct IsoDirNode {
    const ProjectNode *src = nullptr; // the project node (the root's for the root and the relocation folder)
    std::string_view id;              // identifier bytes (root: empty), kept by the tree's NameStore
    IsoDirNode *parent = nullptr;                 // parent in this tree
    std::vector<std::unique_ptr<IsoDirNode>> children; // in record order
    std::uint32_t lba = 0;    // directories: first block of the directory
    std::uint32_t bytes = 0;  // directories: size in bytes (whole blocks)
    std::uint32_t number = 0; // directories: path table number (1 = root)
    bool dir = false;

    // Relocation of deep directories: the folder that holds them, the
    // placeholder left at the old place (pointing at the moved directory),
    // and the moved directory (remembering where it came from).
    bool relocationFolder = false;
    IsoDirNode *movedTo = nullptr;
    IsoDirNode *movedFrom = nullptr;
};

class IsoDirTree {
public:
    using Node = IsoDirNode;

    struct Options {
        bool multiExtent = false;        // files above 4 GiB - 1 get several records
        bool relocateDeep = false;       // move folders deeper than 8 levels into relocationName
        std::string relocationName;      // identifier of the relocation folder
        const SystemUseProvider *systemUse = nullptr;
    };

    // Largest extent of a multi-extent file: the last whole block below 4 GiB.
    static constexpr std::uint64_t kMaxExtentBytes = 0xFFFFF800ull;

    // Builds the tree; rootTime is the date of the root's records.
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
    const Node &root() const { return *m_root; }
    std::size_t directoryCount() const { return m_dirs.size(); }
    // Date of a node's records.
    const CivilDateTime &dateOf(const Node &n) const;

private:
    class Emitter;
    std::uint32_t recordCount(const Node &n) const;
    std::vector<std::uint8_t> pathTable(bool bigEndian) const;
    Result<void> relocate(const IsoNamer &namer);

    std::unique_ptr<Node> m_root;
    NameStore m_ids;
    std::vector<Node *> m_dirs; // breadth first = path table order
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
