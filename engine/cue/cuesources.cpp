// The sources of a cue sheet's tracks: BIN regions as they are, MOTOROLA
// audio swapped to little-endian, WAVE audio decoded from the track's first
// sample on; a pregap at the end of the file before is read from there
// first, and a track that runs on into the next file reads its start last.
#include "engine/cue/cuesheet.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audiodecoder.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::cue {

namespace {

class SwappedSource : public cd::TrackSource {
public:
    explicit SwappedSource(std::unique_ptr<cd::TrackSource> inner) : m_inner(std::move(inner)) {}

    std::size_t sectorSize() const override { return m_inner->sectorSize(); }
    std::string errorText() const override { return m_inner->errorText(); }
    void cancel() override { m_inner->cancel(); }

    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        const std::size_t n = m_inner->read(buf, maxSectors);
        const std::size_t bytes = n * m_inner->sectorSize();
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
            std::swap(buf[i], buf[i + 1]);
        return n;
    }

private:
    std::unique_ptr<cd::TrackSource> m_inner;
};

// `sectors` sectors of `file` from byte `offset` on, as the track's mode
// lays them on the disc.
std::unique_ptr<cd::TrackSource> regionOf(audio::DecodedRegions &decoded, const std::string &file, FileType type,
                                          std::uint64_t offset, cd::TrackMode mode, int64_t sectors)
{
    if (type == FileType::Wave)
        return cd::pcmTrackSource(decoded.region(file, offset, file + " ends before the track begins"), sectors);
    // Audio cut to the sample ends in silence, as decoded audio does.
    auto region = cd::fileRegionSource(file, offset, cd::sourceSectorSize(mode), sectors, mode == cd::TrackMode::Audio);
    if (type == FileType::Motorola && mode == cd::TrackMode::Audio)
        region = std::make_unique<SwappedSource>(std::move(region));
    return region;
}

} // namespace

std::vector<std::unique_ptr<cd::TrackSource>> cueTrackSources(const CueSheet &sheet)
{
    std::vector<std::unique_ptr<cd::TrackSource>> out;
    const std::vector<cd::Track> &tracks = sheet.disc.sessions.front().tracks;
    // A file the sheet cuts into tracks is decoded once for all of them.
    audio::DecodedRegions decoded;
    for (std::size_t i = 0; i < tracks.size() && i < sheet.sources.size(); ++i) {
        const CueTrackSource &s = sheet.sources[i];
        const cd::Track &t = tracks[i];
        auto own = regionOf(decoded, s.file, s.type, s.offset, t.mode,
                            t.sourcePregap + t.length - s.gapSectors - s.tailSectors);
        if (s.gapSectors > 0)
            own = cd::chainedSource(regionOf(decoded, s.gapFile, s.gapType, s.gapOffset, t.mode, s.gapSectors),
                                    std::move(own));
        if (s.tailSectors > 0)
            own = cd::chainedSource(std::move(own), regionOf(decoded, s.tailFile, s.tailType, 0, t.mode, s.tailSectors));
        out.push_back(std::move(own));
    }
    return out;
}

} // namespace corvanth::engine::cue
