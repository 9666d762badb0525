#pragma once
// The file entries the arrangement handler compares, each built once. The
// layout first checks whether the files are in order already, comparing
// each file with the one before it: there the last two entries are all it
// needs, and a map of every file's entry would cost more than the check.
// Only when it finds files out of order, and sorts, are entries kept by
// node for the whole sort.

#include <array>
#include <functional>
#include <unordered_map>

#include "engine/component/sdkrecords.h"

namespace corvanth::engine {
class ProjectNode;
}

class ArrangementEntries {
public:
    using Build = std::function<TFileEntry(const corvanth::engine::ProjectNode &)>;
    explicit ArrangementEntries(Build build) : m_build(std::move(build)) {}

    // The entries of one comparison, a first and b second. Both stay valid
    // until the next call.
    std::pair<const TFileEntry &, const TFileEntry &> pair(const corvanth::engine::ProjectNode &a,
                                                          const corvanth::engine::ProjectNode &b);

private:
    // The entry from the last two, built into slotIfNew when it is not there.
    const TFileEntry &recent(const corvanth::engine::ProjectNode &node, int slotIfNew);
    const TFileEntry &kept(const corvanth::engine::ProjectNode &node);

    Build m_build;
    std::array<const corvanth::engine::ProjectNode *, 2> m_recentNode{};
    std::array<TFileEntry, 2> m_recent;
    int m_lastSlot = 0;
    bool m_first = true;
    bool m_sorting = false;
    std::unordered_map<const corvanth::engine::ProjectNode *, TFileEntry> m_kept;
};
