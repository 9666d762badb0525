/*
 * Runs the writers of a WriterPlan in two passes. computeLayout() reserves the system area and
 * gathers every writer's descriptors, sorted so the ISO set comes before the area after the
 * terminator. It reserves one block per descriptor plus the terminator, then lets each writer
 * place its blocks on the shared cursor. write() replays the same order into a SectorWriter
 * bounded by the computed end. It checks after the descriptors, and again at the end, that the
 * block counts match pass 1.
 */
#include "engine/layout/layoutengine.h"

#include <algorithm>
#include <cstring>

#include "engine/layout/sectorwriter.h"
#include "engine/stream/blocksource.h"

namespace corvanth::engine {

namespace {

Result<void> canceled()
{
    return makeError(errc::Canceled, "canceled");
}

} // namespace

LayoutEngine::LayoutEngine(const ProjectTree &tree, const ImageOptions &options, ArrangementOrder order,
                           WriterPlan plan, CancelToken cancel)
    : m_plan(std::move(plan)), m_ctx(tree, options, std::move(order))
{
    m_ctx.setCancel(cancel);
}

Result<void> LayoutEngine::computeLayout()
{
    const auto writers = m_plan.ordered();
    BlockCursor &cursor = m_ctx.cursor();
    cursor.allocate(kSystemAreaBlocks);

    m_descriptors.clear();
    for (LayoutWriter *w : writers)
        for (std::uint32_t i = 0; i < w->descriptorCount(); ++i)
            m_descriptors.push_back({w, w->descriptorArea(), w->descriptorOrder(), i});
    // The stable sort keeps plan order among descriptors of equal area and order, and IsoSet
    // entries always sort first.
    std::stable_sort(m_descriptors.begin(), m_descriptors.end(), [](const Descriptor &a, const Descriptor &b) {
        if (a.area != b.area)
            return a.area == LayoutWriter::DescriptorArea::IsoSet;
        return a.order < b.order;
    });
    m_hasTerminator = std::any_of(m_descriptors.begin(), m_descriptors.end(), [](const Descriptor &d) {
        return d.area == LayoutWriter::DescriptorArea::IsoSet;
    });
    // For example, writers with one and three descriptors, where the first is in the ISO set,
    // reserve 4 + 1 terminator = 5 blocks after the 16 of the system area.
    cursor.allocate(m_descriptors.size() + (m_hasTerminator ? 1 : 0));
    m_ctx.setVolumeDescriptorSetEnd(cursor.position());

    for (LayoutWriter *w : writers) {
        if (m_ctx.canceled())
            return canceled();
        if (auto r = w->computeBlocks(m_ctx); !r)
            return r;
    }
    // The cursor position after the last writer is the absolute image end, which write() must
    // reach exactly.
    m_end = cursor.position();
    m_ctx.setImageEnd(m_end);
    m_computed = true;
    return {};
}

Result<void> LayoutEngine::write(SectorSink &sink)
{
    if (!m_computed)
        return makeError(errc::LayoutMismatch, "layout: write before computeLayout");
    SectorWriter out(sink, m_ctx.sessionStart(), m_end);
    auto stopped = [this]() -> Result<void> {
        if (m_ctx.canceled())
            return canceled();
        return {};
    };

    // zeroTo takes an absolute block, hence the session start is added to the system area size.
    if (auto r = out.zeroTo(m_ctx.sessionStart() + kSystemAreaBlocks); !r)
        return r;

    // Descriptors: the ISO set, its terminator, then what follows it.
    bool terminatorDone = !m_hasTerminator;
    // The loop runs one step past the last entry, so the terminator is still written when nothing
    // follows the ISO set.
    for (std::size_t i = 0; i <= m_descriptors.size(); ++i) {
        const bool atAfterArea = i == m_descriptors.size() ||
                                 m_descriptors[i].area == LayoutWriter::DescriptorArea::AfterTerminator;
        if (atAfterArea && !terminatorDone) {
            std::uint8_t term[kBlockSize] = {};
            // These are the bytes of the ISO 9660 set terminator: type 255, identifier "CD001",
            // version 1.
            term[0] = 255;
            std::memcpy(term + 1, "CD001", 5);
            term[6] = 1;
            if (auto r = out.write(term, 1); !r)
                return r;
            terminatorDone = true;
        }
        if (i == m_descriptors.size())
            break;
        const Descriptor &d = m_descriptors[i];
        // A writer with several descriptors writes them all at its first slot.
        if (d.index != 0)
            continue;
        const std::uint64_t before = out.position();
        if (auto r = d.writer->writeDescriptors(m_ctx, out); !r)
            return r;
        // Each writer must emit exactly descriptorCount() blocks; otherwise every later descriptor
        // would land away from the block computed for it.
        if (out.position() - before != d.writer->descriptorCount())
            return makeError(errc::LayoutMismatch,
                             std::string("layout: descriptors of ") + d.writer->name() + " have the wrong size");
    }
    if (out.position() != m_ctx.volumeDescriptorSetEnd())
        return makeError(errc::LayoutMismatch, "layout: descriptor area size differs from the computed one");

    for (LayoutWriter *w : m_plan.ordered()) {
        if (auto r = stopped(); !r)
            return r;
        if (auto r = w->writeData(m_ctx, out); !r)
            return r;
    }
    if (auto r = out.flush(); !r)
        return r;
    // For example, a 16-block shortfall on a 1000-block image reports "984 blocks written, 1000
    // computed".
    if (out.position() != m_end)
        return makeError(errc::LayoutMismatch, "layout: " + std::to_string(out.position() - m_ctx.sessionStart()) +
                                                   " blocks written, " + std::to_string(imageBlocks()) +
                                                   " computed");
    return {};
}

} // namespace corvanth::engine
