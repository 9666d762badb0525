#pragma once
// What the layout engine hands every writer: the project, the options, the
// block cursor, the shared file data plan and, in pass 2, the image's final
// extent. Layout thread only.

#include <cstdint>
#include <functional>

#include "engine/base/canceltoken.h"
#include "engine/layout/blockcursor.h"
#include "engine/layout/filedataplan.h"
#include "engine/layout/imageoptions.h"

namespace corvanth::engine {

class ProjectTree;
class ProjectNode;

// Stable "goes before" predicate for the order of file data: true when a's
// data must be written before b's. Called on the layout thread.
using ArrangementOrder = std::function<bool(const ProjectNode &a, const ProjectNode &b)>;

class LayoutContext {
public:
    LayoutContext(const ProjectTree &tree, const ImageOptions &options, ArrangementOrder order)
        : m_tree(tree), m_options(options), m_order(std::move(order)), m_cursor(options.sessionStartLba)
    {
    }

    const ProjectTree &tree() const { return m_tree; }
    const ImageOptions &options() const { return m_options; }
    const ArrangementOrder &arrangementOrder() const { return m_order; }
    BlockCursor &cursor() { return m_cursor; }
    FileDataPlan &files() { return m_files; }
    const FileDataPlan &files() const { return m_files; }

    std::uint64_t sessionStart() const { return m_options.sessionStartLba; }
    // First block after the image (absolute); valid in pass 2.
    std::uint64_t imageEnd() const { return m_imageEnd; }
    void setImageEnd(std::uint64_t lba) { m_imageEnd = lba; }

    // First block after the whole descriptor area (set by the engine in pass 1,
    // before any computeBlocks()).
    std::uint64_t volumeDescriptorSetEnd() const { return m_vdsEnd; }
    void setVolumeDescriptorSetEnd(std::uint64_t lba) { m_vdsEnd = lba; }

    // Cooperative cancel, checked by writers at file and block boundaries
    // and by long loops of the first pass.
    bool canceled() const { return m_cancel.requested(); }
    void setCancel(CancelToken cancel) { m_cancel = cancel; }

private:
    const ProjectTree &m_tree;
    // A copy: a context outliving the options it was made from must not dangle.
    ImageOptions m_options;
    ArrangementOrder m_order;
    BlockCursor m_cursor;
    FileDataPlan m_files;
    std::uint64_t m_imageEnd = 0;
    std::uint64_t m_vdsEnd = 0;
    CancelToken m_cancel;
};

} // namespace corvanth::engine
