/*
 * Turns a laid-out CD session into medium state: a session numbered after the existing ones, one
 * record per track, and the CD details that later reads rely on.
 */
#include "engine/devices/cdmediumrecord.h"

#include "engine/cd/cdtextpacks.h"

namespace corvanth::engine::cd {

TrackFormat trackFormat(TrackMode mode)
{
    if (mode == TrackMode::Audio)
        return TrackFormat::Audio;
    return isMode2(mode) ? TrackFormat::DataMode2 : TrackFormat::DataMode1;
}

void recordCdSession(MediumState &m, const Disc &session, WriteMethod method, bool finalize)
{
    // Only the Disc's first session is recorded, and it must hold at least one track.
    const std::vector<Track> &tracks = session.sessions.front().tracks;
    SessionRecord s;
    s.number = int(m.sessions.size()) + 1;
    s.startLba = m.nextWritableLba();
    s.size = session.storedSectors();
    s.firstTrack = tracks.front().number;
    s.lastTrack = tracks.back().number;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Track &t = tracks[i];
        // E.g. tracks starting at 0 and 1500 give the first a size of 1500; the last runs to its
        // own end.
        const int64_t next = i + 1 < tracks.size() ? tracks[i + 1].start : t.end();
        m.tracks.push_back({t.number, s.number, t.start, next - t.start, trackFormat(t.mode)});
        Track recorded = t;
        recorded.sourcePregap = 0;
        m.cd.tracks.push_back(recorded);
    }
    m.sessions.push_back(s);
    m.cd.methods[s.number] = method;
    if (!session.mcn.empty())
        m.cd.mcn = session.mcn;
    // TAO sessions, or a failed pack build, keep any earlier CD-Text.
    if (method != WriteMethod::TAO && !session.text.empty()) {
        if (auto packs = buildCdTextPacks(session.text))
            m.cd.cdText = std::move(packs.value());
    }
    m.closed = finalize;
}

} // namespace corvanth::engine::cd
