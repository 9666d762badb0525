#pragma once
// Runs the writers of an image: pass 1 (descriptor area, then every writer's
// computeBlocks() in layout order on one cursor) gives the image size; pass 2
// writes descriptors and data through a SectorWriter that refuses to pass the
// computed end, and fails when the bytes written differ from the size
// computed. Pass 1 runs on the caller's thread; pass 2 on whichever thread
// calls write() (the stream's producer). The engine does not own the project.

#include <memory>

#include "engine/layout/layoutcontext.h"
#include "engine/layout/writerplan.h"
#include "engine/base/result.h"
#include "engine/stream/sectorsink.h"

namespace corvanth::engine {

class LayoutEngine {
public:
    // cancel stops both passes (errc::Canceled).
    LayoutEngine(const ProjectTree &tree, const ImageOptions &options, ArrangementOrder order, WriterPlan plan,
                 CancelToken cancel = {});

    // Pass 1. Call once before write().
    Result<void> computeLayout();
    // Blocks of the image, from the session start (valid after computeLayout()).
    std::uint64_t imageBlocks() const { return m_end - m_ctx.sessionStart(); }

    // Pass 2 into sink. Returns errc::Canceled when the sink refused data or
    // the cancel token was raised.
    Result<void> write(SectorSink &sink);

    LayoutContext &context() { return m_ctx; }
    const WriterPlan &plan() const { return m_plan; }

    // Blocks at the start of every session that file systems leave alone.
    static constexpr std::uint64_t kSystemAreaBlocks = 16;

private:
    struct Descriptor {
        LayoutWriter *writer;
        LayoutWriter::DescriptorArea area;
        int order;
        std::size_t index;
    };

    WriterPlan m_plan;
    LayoutContext m_ctx;
    std::vector<Descriptor> m_descriptors;
    bool m_hasTerminator = false;
    bool m_computed = false;
    std::uint64_t m_end = 0;
};

} // namespace corvanth::engine
