#include "engine/component/arrangemententries.h"

using corvanth::engine::ProjectNode;

std::pair<const TFileEntry &, const TFileEntry &> ArrangementEntries::pair(const ProjectNode &a,
                                                                           const ProjectNode &b)
{
    // In the in-order check b is always the a of the call before; any other
    // b means a sort has begun.
    if (!m_sorting && !m_first && &b != m_recentNode[m_lastSlot]) {
        m_sorting = true;
        for (std::size_t i = 0; i < m_recent.size(); ++i)
            if (m_recentNode[i])
                m_kept.emplace(m_recentNode[i], std::move(m_recent[i]));
    }
    m_first = false;
    if (m_sorting)
        return {kept(a), kept(b)};
    const TFileEntry &ea = recent(a, 1 - m_lastSlot);
    const int slotA = m_recentNode[0] == &a ? 0 : 1;
    const TFileEntry &eb = recent(b, 1 - slotA);
    // The next check's b is this a.
    m_lastSlot = slotA;
    return {ea, eb};
}

const TFileEntry &ArrangementEntries::recent(const ProjectNode &node, int slotIfNew)
{
    for (std::size_t i = 0; i < m_recent.size(); ++i)
        if (m_recentNode[i] == &node)
            return m_recent[i];
    m_recentNode[slotIfNew] = &node;
    m_recent[slotIfNew] = m_build(node);
    return m_recent[slotIfNew];
}

const TFileEntry &ArrangementEntries::kept(const ProjectNode &node)
{
    auto it = m_kept.find(&node);
    if (it == m_kept.end())
        it = m_kept.emplace(&node, m_build(node)).first;
    return it->second;
}
