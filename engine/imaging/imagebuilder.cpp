/*
 * Turns a project into an image in steps that must run in order. forProject arranges the project
 * and keeps any arranged copy in m_arranged, which m_tree then refers to. prepare checks the ISO
 * 9660 limits, builds the writer plan from the options and runs the layout engine's first pass to
 * learn the size. open hands the engine to a ring-buffer stream whose producer thread writes the
 * sectors; without a successful prepare it returns null.
 */
#include "engine/imaging/imagebuilder.h"

#include "engine/fs/eltorito/eltoritowriter.h"
#include "engine/fs/iso9660/iso9660writer.h"
#include "engine/fs/joliet/jolietwriter.h"
#include "engine/layout/filedatawriter.h"
#include "engine/imaging/imagearrangement.h"
#include "engine/layout/layoutengine.h"
#include "engine/project/projecttree.h"
#include "engine/stream/ringbufferstream.h"
#include "engine/fs/udf/udfwriters.h"

namespace corvanth::engine {

namespace {

// Largest file one ISO 9660 extent can hold; level 3 splits bigger files into
// several extents, the other levels cannot record them.
constexpr std::uint64_t kIsoExtentMax = 0xFFFFFFFFull;
// ISO 9660 allows eight directory levels, the root being the first.
constexpr int kIsoMaxFolderDepth = 7;

// Recurses through every folder and returns the first violation it finds. Depth is checked only on
// folders, and only when neither allowManyDirectories nor Rock Ridge is set. The 4 GiB extent
// limit is checked only on files that are not imported, below level 3.
Result<void> checkIsoLimits(const ProjectNode &folder, const ImageOptions &o)
{
    for (const auto &c : folder.children()) {
        if (c->isDir()) {
            // Rock Ridge relocates deep folders instead.
            if (!o.allowManyDirectories && !o.rockRidge && c->depth() > kIsoMaxFolderDepth)
                return makeError(errc::TreeTooDeep,
                                 "ISO 9660 allows 8 directory levels; " + c->path() +
                                     " is deeper (allow many directories or use UDF)");
            if (auto r = checkIsoLimits(*c, o); !r)
                return r;
        } else if (o.isoLevel != IsoLevel::Level3 && !c->isImported() && c->size > kIsoExtentMax) {
            return makeError(errc::FileTooBigForIso,
                             "ISO file system cannot handle any file with size more than 4GB at this level: " +
                                 c->path());
        }
    }
    return {};
}

} // namespace

ImageBuilder::ImageBuilder(const ProjectTree &tree, ImageOptions options, ArrangementOrder order, CancelToken cancel)
    : m_tree(tree), m_options(std::move(options)), m_order(std::move(order)), m_cancel(cancel)
{
}

ImageBuilder::~ImageBuilder() = default;

Result<std::unique_ptr<ImageBuilder>> ImageBuilder::forProject(const ProjectTree &project, ImageOptions options,
                                                               ArrangementOrder order, CancelToken cancel)
{
    const ImageArrangement &arrangement = ImageArrangement::forOptions(options);
    auto arranged = arrangement.arrange(project, std::move(options), std::move(order));
    if (!arranged)
        return arranged.error();
    // When the arrangement returns a null tree, the builder refers to the caller's project, which
    // must then outlive it.
    const ProjectTree &tree = arranged->tree ? *arranged->tree : project;
    auto builder = std::make_unique<ImageBuilder>(tree, std::move(arranged->options), std::move(arranged->order),
                                                  cancel);
    // This move is safe after construction: moving the unique_ptr keeps the pointee's address, so
    // m_tree still refers to the arranged copy.
    builder->m_arranged = std::move(arranged->tree);
    return builder;
}

Result<void> ImageBuilder::prepare()
{
    if (m_options.hasIso9660())
        if (auto r = checkIsoLimits(m_tree.root(), m_options); !r)
            return r;

    WriterPlan plan;
    if (m_options.hasIso9660()) {
        plan.metadata.push_back(std::make_unique<Iso9660Writer>());
        // Joliet and El Torito are added only inside the ISO 9660 branch, so they are dropped when
        // the image has no ISO 9660.
        if (m_options.joliet)
            plan.metadata.push_back(std::make_unique<JolietWriter>());
        if (m_options.boot.enabled)
            plan.metadata.push_back(std::make_unique<ElToritoWriter>());
    }
    // The file-data writer is always in the plan, whichever trees are present, so every tree
    // points at the same extents.
    plan.fileData.push_back(std::make_unique<FileDataWriter>());
    if (m_options.hasUdf()) {
        if (auto r = udf::addUdfWriters(plan, m_options); !r)
            return r;
    }

    m_engine = std::make_shared<LayoutEngine>(m_tree, m_options, m_order, std::move(plan), m_cancel);
    if (auto r = m_engine->computeLayout(); !r) {
        // Cleared on failure, so a later open() returns null instead of streaming a layout that
        // was never completed.
        m_engine.reset();
        return r;
    }
    // Cached here because open() moves the engine out, and sizeInSectors must still answer after
    // that.
    m_size = m_engine->imageBlocks();
    return {};
}

std::uint64_t ImageBuilder::sizeInSectors() const { return m_size; }

std::unique_ptr<SectorStream> ImageBuilder::open(std::size_t bufferBytes)
{
    if (!m_engine)
        return nullptr;
    // Moved out, so a second open() returns null. The shared_ptr copy captured by the producer
    // keeps the engine alive for as long as the stream needs it.
    std::shared_ptr<LayoutEngine> engine = std::move(m_engine);
    const std::uint64_t blocks = engine->imageBlocks();
    // The buffer is given in whole sectors; the division truncates, so bytes beyond the last full
    // sector are dropped.
    auto stream = std::make_unique<RingBufferStream>(blocks, bufferBytes / SectorStream::kSectorSize,
                                                     [engine](SectorSink &sink) { return engine->write(sink); });
    stream->start();
    return stream;
}

} // namespace corvanth::engine
