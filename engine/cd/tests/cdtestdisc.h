#pragma once
// Test discs for the CD layer: generated PCM whose every byte depends on its
// track and position (so a misplaced or missing sector shows), and an album
// of three audio tracks with pauses, ISRCs, an MCN and CD-Text.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "engine/cd/cdsession.h"

namespace corvanth::engine::cd::test {

inline std::uint8_t pcmByte(int seed, std::uint64_t offset)
{
    return std::uint8_t((offset * 13 + std::uint64_t(seed) * 31 + offset / 2352) & 0xFF);
}

class GeneratedPcm : public PcmSource {
public:
    GeneratedPcm(int seed, std::uint64_t bytes, std::chrono::milliseconds pause = {})
        : m_seed(seed), m_bytes(bytes), m_pause(pause)
    {
    }
    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        if (m_pause.count())
            std::this_thread::sleep_for(m_pause);
        const std::size_t n = std::size_t(std::min<std::uint64_t>(bytes, m_bytes - m_pos));
        for (std::size_t i = 0; i < n; ++i)
            buf[i] = pcmByte(m_seed, m_pos + i);
        m_pos += n;
        return n;
    }
    std::string errorText() const override { return {}; }

private:
    int m_seed;
    std::uint64_t m_bytes, m_pos = 0;
    std::chrono::milliseconds m_pause;
};

struct AlbumTrack {
    int64_t sectors;
    int64_t pause;  // pregap sectors
    const char *title;
    const char *isrc;
};

inline const AlbumTrack kAlbum[] = {
    {400, 0, "Opening", "USABC2600001"},
    {300, 150, "Middle Piece", "USABC2600002"},
    {350, 75, "The Very Long Closing Title", "USABC2600003"},
};

// The album as a write job; `pause` slows every PCM read (for a killed write).
inline CdWriteJob albumJob(WriteMethod method, std::chrono::milliseconds pause = {})
{
    CdWriteJob job;
    job.method = method;
    job.disc.mcn = "0123456789012";
    job.disc.text.disc.title = "Test Album";
    job.disc.text.disc.performer = "The Testers";
    Session s;
    int seed = 1;
    for (const AlbumTrack &a : kAlbum) {
        Track t;
        t.mode = TrackMode::Audio;
        t.length = a.sectors;
        t.pregap = a.pause;
        t.isrc = a.isrc;
        s.tracks.push_back(t);
        CdTextEntry e;
        e.title = a.title;
        e.performer = "The Testers";
        job.disc.text.tracks.push_back(e);
        job.sources.push_back(pcmTrackSource(std::make_unique<GeneratedPcm>(seed++, std::uint64_t(a.sectors) * 2352 - 100, pause),
                                             a.sectors));
    }
    job.disc.sessions.push_back(std::move(s));
    return job;
}

// A track of `length` sectors with its gaps, for tables of discs.
inline Track trackOf(TrackMode mode, std::int64_t length, std::int64_t pregap = 0, std::int64_t postgap = 0)
{
    Track t;
    t.mode = mode;
    t.length = length;
    t.pregap = pregap;
    t.postgap = postgap;
    return t;
}

} // namespace corvanth::engine::cd::test
