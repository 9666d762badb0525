#pragma once
// Writing CD sessions: the job a device takes, how the session is placed on
// a medium, and how a written session is recorded in the medium's state.
// Plain C++; the job is moved into the device's writing thread.

#include <memory>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/tracksource.h"
#include "engine/devices/mediumstate.h"

namespace corvanth::engine::cd {

struct CdWriteJob {
    // One session of tracks (more sessions are refused), not laid out yet:
    // the device places it at the medium's next writable address.
    Disc disc;
    WriteMethod method = WriteMethod::DAO;
    // One source per track, in track order.
    std::vector<std::unique_ptr<TrackSource>> sources;
};

// The session as it will be recorded at startLba (0 for the first session),
// its tracks numbered from firstTrack: the write method applied, laid out and
// validated. Fails with errc::UnsupportedFormat and the reason.
Result<Disc> planCdSession(Disc disc, WriteMethod method, int64_t startLba, int firstTrack);

// Appends a completely written session (laid out by planCdSession) to the
// medium's state: the session, its tracks and their CD details. A track's
// size runs to the next track's index 1 (or the session's end), as a drive's
// table of contents counts it. CD-Text reaches the medium only with the
// disc-at-once methods; ISRC and MCN with every method.
void recordCdSession(MediumState &m, const Disc &session, WriteMethod method, bool finalize);

TrackFormat trackFormat(TrackMode mode);

} // namespace corvanth::engine::cd
