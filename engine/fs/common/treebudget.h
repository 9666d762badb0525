#pragma once
// What reading one file-system tree from a medium may cost, whatever the
// medium claims. Every block that holds a folder is read once: a folder
// reached a second time is either a loop or one folder listed under two
// parents, and both let a few crafted blocks stand for an unbounded tree
// (55 records pointing at one folder, eight levels deep, are 55^8 entries).
// Files may share their data (hard links); only folders are tracked. One
// tree holds a bounded number of entries and folder blocks, so the memory
// and time of a reading follow from what was really read.
// One reading, one thread.

#include <cstdint>
#include <iterator>
#include <map>
#include <string>

namespace corvanth::engine {

class TreeBudget {
public:
    // Far beyond a real disc's tree, well below what fills a machine's memory.
    static constexpr std::uint64_t kMaxEntries = 1u << 22;      // files, folders and extents
    static constexpr std::uint64_t kMaxFolderBlocks = 1u << 19; // 1 GiB of folder records

    // Takes the blocks [first, first + count) of one folder (addresses in
    // any one space per reader). An error text naming the block when any
    // of them was a folder's before, or when the tree has read too much.
    std::string takeFolder(std::uint64_t first, std::uint64_t count)
    {
        if (count == 0)
            return {};
        auto next = m_folders.upper_bound(first);
        if (next != m_folders.end() && next->first < first + count)
            return reachedAgain(next->first);
        if (next != m_folders.begin() && std::prev(next)->second > first)
            return reachedAgain(first);
        m_folderBlocks += count;
        if (m_folderBlocks > kMaxFolderBlocks)
            return "folders too large in all at block " + std::to_string(first) + " (damaged medium?)";
        m_folders.emplace_hint(next, first, first + count);
        return {};
    }

    // Counts entries (and file extents) as they are added; false past the cap.
    bool takeEntries(std::uint64_t count)
    {
        m_entries += count;
        return m_entries <= kMaxEntries;
    }
    static std::string tooManyEntries() { return "too many entries in the tree (damaged medium?)"; }

private:
    static std::string reachedAgain(std::uint64_t block)
    {
        return "directory structure loops or shares a folder at block " + std::to_string(block) + " (damaged medium?)";
    }

    std::map<std::uint64_t, std::uint64_t> m_folders; // first block -> end
    std::uint64_t m_folderBlocks = 0;
    std::uint64_t m_entries = 0;
};

} // namespace corvanth::engine
