#pragma once
// The sessions of a "stdio:" pseudo-drive. libburn writes such a file as one
// overwritable space with no table of contents, so the sessions are laid out
// the way xorriso grows an ISO 9660 image on overwritable media, which
// xorriso's emulated table of contents then lists: the first session at LBA
// 32, each further one at the next multiple of 32 after the one before, and
// blocks 0-31 a copy of the newest session's first 32 blocks (its system
// area and volume descriptors, whose addresses are absolute), so that a
// reader of the file's start sees the newest tree. As in xorriso's layout,
// a session's volume descriptors record the session's own size and the
// head's the end of the newest session.
//
// A session without an ISO 9660 volume (UDF only, a CD data track) leaves
// no trace in that chain, so the sessions are also kept in a small table
// beside the file ("FILE.toc": "session=START,SIZE" lines and "closed=1"),
// as a drive keeps its table of contents; the chain is what files written
// by xorriso or without the table are read by.
//
// Everything read from the file and the table is untrusted: counts are
// bounded, and every session must lie inside the file, after the head and
// after the one before. Plain C++; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/stream/blocksource.h"

namespace corvanth::engine::stdiosessions {

inline constexpr std::int64_t kHeadBlocks = 32;

struct Span {
    std::int64_t start = 0;
    std::int64_t size = 0; // blocks
};

struct Layout {
    std::vector<Span> sessions;
    // A volume at LBA 0 that is not a copy of a later session's head (an
    // image written there whole): it cannot take a second session.
    bool wholeImage = false;
    bool closed = false;
};

// The ISO 9660 volume size recorded at lba + 16 (0 when there is none).
std::uint64_t volumeBlocksAt(BlockSource &source, std::uint64_t lba);
// The sessions of a file of fileBlocks blocks.
Layout scan(BlockSource &source, std::uint64_t fileBlocks);
// The table's text of a layout, and the layout of a table's text for a
// file of fileBlocks blocks; nothing when the text is not a sound table.
std::string tableText(const Layout &layout);
std::optional<Layout> parseTable(const std::string &text, std::uint64_t fileBlocks);

// Sets the volume size of the primary and supplementary descriptors among
// `count` blocks of volume descriptors (up to the set terminator).
void setVolumeBlocks(std::uint8_t *descriptors, std::size_t count, std::uint32_t blocks);
// Where the next session goes: LBA 32 on a blank file, else the next
// multiple of 32 after the last session; -1 when the layout takes none.
std::int64_t nextStart(const Layout &layout);

} // namespace corvanth::engine::stdiosessions
