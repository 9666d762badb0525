#pragma once
// Where each file's bytes lie in the image: the one shared answer that every
// file-system tree (ISO 9660, Joliet, UDF) records, so that all trees point
// at the same extents. Filled by FileDataWriter in pass 1; read by the other
// writers in pass 2. Layout thread only.
//
// Kept flat, 24 bytes a file: nearly every file has one extent, so only
// files of several extents (imported ones) keep a list of their own.

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

class ProjectNode;

class FileDataPlan {
public:
    // The extents of file (absolute LBAs; one contiguous extent for a new
    // file, the recorded ones for an imported file, none for an empty file).
    // Nothing for a node the plan does not know.
    std::optional<std::span<const Extent>> extentsOf(const ProjectNode *file) const
    {
        if (!m_sorted) {
            std::sort(m_files.begin(), m_files.end(), [](const Entry &a, const Entry &b) { return a.file < b.file; });
            m_sorted = true;
        }
        const auto it = std::lower_bound(m_files.begin(), m_files.end(), file,
                                         [](const Entry &e, const ProjectNode *f) { return e.file < f; });
        if (it == m_files.end() || it->file != file)
            return std::nullopt;
        if (it->extent.bytes == kSeveral) {
            const std::vector<Extent> &all = m_several.at(file);
            return std::span<const Extent>(all);
        }
        if (it->extent.bytes == 0)
            return std::span<const Extent>();
        return std::span<const Extent>(&it->extent, 1);
    }
    // First block of a file's data, or 0 when it has none (empty files).
    std::uint64_t firstLba(const ProjectNode *file) const
    {
        const auto e = extentsOf(file);
        return e && !e->empty() ? e->front().lba : 0;
    }

    // Room for files entries, so that the plan takes no more than it needs.
    void reserve(std::size_t files) { m_files.reserve(files); }
    void set(const ProjectNode *file, std::vector<Extent> extents)
    {
        Entry e{file, extents.empty() ? Extent{} : extents.front()};
        if (extents.size() > 1) {
            e.extent = Extent{0, kSeveral};
            m_several[file] = std::move(extents);
        }
        m_files.push_back(e);
        m_sorted = false;
    }
    void clear()
    {
        m_files.clear();
        m_several.clear();
    }
    std::size_t count() const { return m_files.size(); }

private:
    // No file is this large: the mark of a file with several extents.
    static constexpr std::uint64_t kSeveral = ~std::uint64_t(0);
    struct Entry {
        const ProjectNode *file;
        Extent extent; // the only one, or kSeveral bytes
    };
    mutable std::vector<Entry> m_files; // sorted by node on the first look-up
    mutable bool m_sorted = true;
    std::unordered_map<const ProjectNode *, std::vector<Extent>> m_several;
};

} // namespace corvanth::engine
