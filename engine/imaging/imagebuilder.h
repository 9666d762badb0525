#pragma once
// The entry point from a project to an image: chooses the writers for the
// options (ISO 9660 with Rock Ridge, Joliet, El Torito, UDF, the shared file
// data), lays the image out
// (prepare(): size known, big-file and depth checks done, arrangement
// predicate called on the calling thread), then delivers it as a
// SectorStream whose producer thread writes pass 2.
//
// The project tree must stay alive and unchanged until the stream is done.
// One builder makes one image; open() may be called once. A cancel token
// stops both passes (the arrangement sort included) with errc::Canceled.

#include <memory>

#include "engine/layout/imageoptions.h"
#include "engine/layout/layoutcontext.h"
#include "engine/base/result.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

class LayoutEngine;
class ProjectTree;

class ImageBuilder {
public:
    // The tree as it is. order: the arrangement predicate; empty = higher
    // userParam first.
    ImageBuilder(const ProjectTree &tree, ImageOptions options, ArrangementOrder order = {},
                 CancelToken cancel = {});
    ~ImageBuilder();

    // The project arranged as the options ask (ImageArrangement: the data as
    // given, DVD-Video, AVCHD); the builder keeps an arranged copy it makes.
    static Result<std::unique_ptr<ImageBuilder>> forProject(const ProjectTree &project, ImageOptions options,
                                                            ArrangementOrder order = {}, CancelToken cancel = {});

    // Pass 1. errc::FileTooBigForIso, errc::TreeTooDeep, errc::UnsupportedFormat, ...
    Result<void> prepare();
    std::uint64_t sizeInSectors() const;
    std::uint64_t sizeInBytes() const { return sizeInSectors() * 2048; }

    // Starts pass 2 on a producer thread feeding a buffer of bufferBytes.
    std::unique_ptr<SectorStream> open(std::size_t bufferBytes = 8u << 20);

private:
    std::unique_ptr<ProjectTree> m_arranged; // the copy m_tree refers to, if any
    const ProjectTree &m_tree;
    ImageOptions m_options;
    ArrangementOrder m_order;
    CancelToken m_cancel;
    std::shared_ptr<LayoutEngine> m_engine;
    std::uint64_t m_size = 0; // kept after open() hands the engine to the stream
};

} // namespace corvanth::engine
