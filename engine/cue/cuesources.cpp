// The sources of a cue sheet's tracks: BIN regions as they are, MOTOROLA
// audio swapped to little-endian, WAVE audio decoded from the track's first
// sample on.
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

// Decoded audio from byte `skip` of the file's PCM on. The decoder opens at
// the first read, so a sheet of many tracks holds one decoder at a time.
class WaveFromOffset : public cd::PcmSource {
public:
    WaveFromOffset(std::string path, std::uint64_t skip) : m_path(std::move(path)), m_skip(skip) {}

    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        if (!m_decoder && !open())
            return 0;
        while (m_skip > 0) {
            const std::size_t n = m_decoder->read(buf, std::size_t(std::min<std::uint64_t>(m_skip, bytes)));
            if (n == 0) {
                m_error = m_decoder->errorText().empty() ? m_path + " ends before the track begins" : m_decoder->errorText();
                return 0;
            }
            m_skip -= n;
        }
        return m_decoder->read(buf, bytes);
    }

    std::string errorText() const override
    {
        return !m_error.empty() ? m_error : m_decoder ? m_decoder->errorText() : std::string();
    }

private:
    bool open()
    {
        if (!m_error.empty())
            return false;
        auto decoder = audio::AudioDecoder::open(m_path);
        if (!decoder) {
            m_error = decoder.error().text;
            return false;
        }
        m_decoder = std::move(decoder.value());
        return true;
    }

    std::string m_path;
    std::uint64_t m_skip;
    std::unique_ptr<audio::AudioDecoder> m_decoder;
    std::string m_error;
};

} // namespace

std::vector<std::unique_ptr<cd::TrackSource>> cueTrackSources(const CueSheet &sheet)
{
    std::vector<std::unique_ptr<cd::TrackSource>> out;
    const std::vector<cd::Track> &tracks = sheet.disc.sessions.front().tracks;
    for (std::size_t i = 0; i < tracks.size() && i < sheet.sources.size(); ++i) {
        const CueTrackSource &s = sheet.sources[i];
        const cd::Track &t = tracks[i];
        const int64_t sectors = t.sourcePregap + t.length;
        if (s.type == FileType::Wave) {
            out.push_back(cd::pcmTrackSource(std::make_unique<WaveFromOffset>(s.file, s.offset), sectors));
            continue;
        }
        auto region = cd::fileRegionSource(s.file, s.offset, cd::sourceSectorSize(t.mode), sectors);
        if (s.type == FileType::Motorola && t.mode == cd::TrackMode::Audio)
            region = std::make_unique<SwappedSource>(std::move(region));
        out.push_back(std::move(region));
    }
    return out;
}

} // namespace corvanth::engine::cue
