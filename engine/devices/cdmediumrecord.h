#pragma once
// A CD session in the medium's state of a drive that keeps one (the virtual
// recorder): what a drive's table of contents would tell once it is written.

#include "engine/cd/cdsession.h"
#include "engine/devices/mediumstate.h"

namespace corvanth::engine::cd {

// Appends a completely written session (laid out by planCdSession) to the
// medium's state: the session, its tracks and their CD details. A track's
// size runs to the next track's index 1 (or the session's end), as a drive's
// table of contents counts it. CD-Text reaches the medium only with the
// disc-at-once methods; ISRC and MCN with every method.
void recordCdSession(MediumState &m, const Disc &session, WriteMethod method, bool finalize);

// The format a track of this mode is recorded as.
TrackFormat trackFormat(TrackMode mode);

} // namespace corvanth::engine::cd
