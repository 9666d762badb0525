#pragma once
// Where each file's bytes lie in the image: the one shared answer that every
// file-system tree (ISO 9660, Joliet, UDF) records, so that all trees point
// at the same extents. Filled by FileDataWriter in pass 1; read by the other
// writers in pass 2. Layout thread only.

#include <unordered_map>
#include <vector>

#include "engine/stream/blocksource.h"

namespace corvanth::engine {

class ProjectNode;

class FileDataPlan {
public:
    // The extents of file (absolute LBAs; one contiguous extent for a new
    // file, the recorded ones for an imported file, none for an empty file).
    // Null for a node the plan does not know.
    const std::vector<Extent> *extentsOf(const ProjectNode *file) const
    {
        auto it = m_extents.find(file);
        return it == m_extents.end() ? nullptr : &it->second;
    }
    // First block of a file's data, or 0 when it has none (empty files).
    std::uint64_t firstLba(const ProjectNode *file) const
    {
        const auto *e = extentsOf(file);
        return e && !e->empty() ? e->front().lba : 0;
    }

    void set(const ProjectNode *file, std::vector<Extent> extents) { m_extents[file] = std::move(extents); }
    void clear() { m_extents.clear(); }
    std::size_t count() const { return m_extents.size(); }

private:
    std::unordered_map<const ProjectNode *, std::vector<Extent>> m_extents;
};

} // namespace corvanth::engine
