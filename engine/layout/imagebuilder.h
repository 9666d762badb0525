#pragma once
// The entry point from a project to an image: chooses the writers for the
// options (ISO 9660 with Rock Ridge, Joliet, El Torito, UDF, the shared file
// data), lays the image out
// (prepare(): size known, big-file and depth checks done, arrangement
// predicate called on the calling thread), then delivers it as a
// SectorStream whose producer thread writes pass 2.
//
// The project tree must stay alive and unchanged until the stream is done.
// One builder makes one image; open() may be called once.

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
    // order: the arrangement predicate; empty = higher userParam first.
    ImageBuilder(const ProjectTree &tree, ImageOptions options, ArrangementOrder order = {});
    ~ImageBuilder();

    // Pass 1. errc::FileTooBigForIso, errc::TreeTooDeep, errc::UnsupportedFormat, ...
    Result<void> prepare();
    std::uint64_t sizeInSectors() const;
    std::uint64_t sizeInBytes() const { return sizeInSectors() * 2048; }

    // Starts pass 2 on a producer thread feeding a buffer of bufferBytes.
    std::unique_ptr<SectorStream> open(std::size_t bufferBytes = 8u << 20);

private:
    const ProjectTree &m_tree;
    ImageOptions m_options;
    ArrangementOrder m_order;
    std::shared_ptr<LayoutEngine> m_engine;
    std::uint64_t m_size = 0; // kept after open() hands the engine to the stream
};

} // namespace corvanth::engine
