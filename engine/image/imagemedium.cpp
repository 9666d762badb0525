#include "engine/image/imagemedium.h"

namespace corvanth::engine::image {

MediumState mediumStateOf(const SourceImage &image)
{
    MediumState m;
    m.typeCode = MediumCode::CD_ROM;
    m.closed = true;
    for (const ImageSession &s : image.sessions()) {
        if (s.tracks.empty())
            continue;
        SessionRecord session;
        session.number = s.number;
        session.startLba = s.tracks.front().heldStart();
        session.size = s.tracks.back().end() - session.startLba;
        session.firstTrack = s.tracks.front().number;
        session.lastTrack = s.tracks.back().number;
        m.sessions.push_back(session);
        for (const ImageTrack &t : s.tracks) {
            TrackRecord track;
            track.number = t.number;
            track.session = s.number;
            track.startLba = t.start;
            track.size = t.length;
            track.format = t.mode == cd::TrackMode::Audio ? TrackFormat::Audio
                : cd::isMode2(t.mode)                     ? TrackFormat::DataMode2
                                                          : TrackFormat::DataMode1;
            m.tracks.push_back(track);
        }
        m.capacitySectors = s.tracks.back().end();
    }
    return m;
}

} // namespace corvanth::engine::image
