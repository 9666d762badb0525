#pragma once
// A SectorStream as a libburn burn source: libburn's writer thread pulls
// sectors through read_xt and learns the track size from the stream. The
// source keeps no ownership of the stream; the caller keeps it alive until
// libburn has finished writing and the source has been freed.

#include <libburn/libburn.h>

#include "engine/stream/sectorstream.h"

namespace corvanth::engine::burnsrc {

// A new source with one reference (burn_source_free() drops it).
burn::burn_source *fromStream(SectorStream &stream);

} // namespace corvanth::engine::burnsrc
