#pragma once
// The engine's sector pulls as libburn burn sources: libburn's writer thread
// pulls sectors through read_xt and learns the track size from the source.
// A source keeps no ownership of what it reads; the caller keeps that alive
// until libburn has finished writing and the source has been freed.

#include <libburn/libburn.h>

#include "engine/cd/tracksource.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine::burnsrc {

// A new source with one reference (burn_source_free() drops it).
burn::burn_source *fromStream(SectorStream &stream);
// One CD track of `sectors` sectors: the first `skipSectors` the source
// delivers are dropped (pregap sectors a track-at-once write leaves out).
burn::burn_source *fromTrack(cd::TrackSource &track, std::int64_t sectors, std::int64_t skipSectors);

} // namespace corvanth::engine::burnsrc
