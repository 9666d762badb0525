#pragma once
// Writing CD sessions: the job a device takes and how the session is placed
// on a medium (devices/cdmediumrecord.h records it in the medium's state).
// Plain C++; the job is moved into the device's writing thread.

#include <memory>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/tracksource.h"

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

} // namespace corvanth::engine::cd
