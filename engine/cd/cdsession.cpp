/*
 * Plans a single-session write in a fixed order: it applies the write method's pregaps, lays the
 * session out at startLba from firstTrack, then validates it. The order matters because layout
 * reads the pregaps.
 */
#include "engine/cd/cdsession.h"

namespace corvanth::engine::cd {

Result<Disc> planCdSession(Disc disc, WriteMethod method, int64_t startLba, int firstTrack)
{
    if (disc.sessions.size() != 1)
        return makeError(errc::UnsupportedFormat, "A CD write holds exactly one session");
    disc.applyWriteMethod(method);
    disc.layout(startLba, firstTrack);
    if (disc.trackCount() + firstTrack - 1 > kMaxTracks)
        return makeError(errc::UnsupportedFormat, "A CD holds at most 99 tracks");
    if (std::string why = disc.validate(); !why.empty())
        return makeError(errc::UnsupportedFormat, why);
    return disc;
}

} // namespace corvanth::engine::cd
