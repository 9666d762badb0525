#pragma once
// Reads volumes of the ISO 9660 family from a BlockSource: finds the volume
// descriptors of a session and walks a directory hierarchy (ISO 9660 or
// Joliet names), joining multi-extent files. Defensive against damaged
// media: record lengths are bounds-checked, a folder reached twice (a loop,
// a shared folder, a relocation pointing back) and absurd depths are
// refused, and one tree's size is capped (TreeBudget). One thread at a time.

#include <memory>
#include <optional>
#include <string>

#include "engine/base/result.h"
#include "engine/fs/common/fsnode.h"
#include "engine/fs/common/treebudget.h"
#include "engine/stream/blocksource.h"

namespace corvanth::engine::iso {

// What the descriptor area of a session holds.
struct DescriptorScan {
    std::optional<std::uint64_t> primary; // LBA of the primary volume descriptor
    std::optional<std::uint64_t> joliet;  // LBA of a Joliet supplementary descriptor
    std::optional<std::uint64_t> bootRecord; // LBA of an El Torito boot record
    bool udfRecognition = false;          // NSR02/NSR03 in the recognition sequence
};

DescriptorScan scanDescriptors(BlockSource &source, std::uint64_t sessionStart);

// Iso9660 reads Rock Ridge names (and follows its relocations) when the
// root carries the SUSP indicator, as POSIX systems do.
enum class NameStyle { Iso9660, Joliet };

class IsoVolumeReader {
public:
    IsoVolumeReader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba, NameStyle style);

    std::string volumeLabel() const;
    // Volume space size of the descriptor (absolute end block).
    std::uint64_t volumeBlocks() const;
    Result<FsNode> readTree();
    // True when the tree carries Rock Ridge (known after construction).
    bool rockRidge() const { return m_rockRidge; }

private:
    struct SystemUse {
        std::string name;
        bool hasName = false;
        bool relocated = false; // RE: listed elsewhere through a child link
        std::optional<std::uint64_t> childLink;
    };
    void parseSystemUse(const std::uint8_t *su, std::size_t len, SystemUse &out, int hops) const;
    void detectRockRidge();
    Result<void> readDirectory(std::uint64_t lba, std::uint32_t bytes, FsNode &into, int depth);
    std::string decodeName(const std::uint8_t *id, std::size_t len) const;

    std::shared_ptr<BlockSource> m_source;
    std::uint64_t m_descriptorLba;
    NameStyle m_style;
    std::uint8_t m_descriptor[2048] = {};
    bool m_loaded = false;
    bool m_rockRidge = false;
    std::size_t m_suSkip = 0;
    TreeBudget m_budget; // of the reading under way
};

} // namespace corvanth::engine::iso
