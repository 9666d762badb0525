#pragma once
// Audio files decoded to what a CD holds: 16-bit little-endian stereo PCM at
// 44.1 kHz, pulled a buffer at a time so that no track is ever held whole in
// memory. Any format the FFmpeg libraries read (WAV, MP3, Ogg Vorbis, FLAC,
// M4A with AAC or ALAC, WMA, AC-3, APE, WavPack, ...). FFmpeg is linked only
// into the programs that read music (corvanth_audio_decoding): its hundred
// libraries would otherwise add to every program's start-up.
// Plain C++; one decoder is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/canceltoken.h"
#include "engine/base/result.h"
#include "engine/cd/tracksource.h"

namespace corvanth::engine::audio {

inline constexpr int kCdRate = 44100;
inline constexpr int kCdFrameBytes = 4; // two 16-bit channels

// Codes of a file that cannot be decoded.
namespace aerr {
inline constexpr int CannotOpen = 5;     // missing or unreadable file
inline constexpr int NotAudio = 201;     // no audio stream, or no decoder for it
inline constexpr int DecodeFailed = 202; // broken data, or resampler trouble
} // namespace aerr

class AudioDecoder : public cd::PcmSource {
public:
    using Opener = Result<std::unique_ptr<AudioDecoder>> (*)(const std::string &path);

    // Opens the first audio stream of a file; refuses it with a code and a
    // text when it cannot be decoded, and every file (NotAudio) in a program
    // that does not link the decoding library (corvanth_audio_decoding).
    static Result<std::unique_ptr<AudioDecoder>> open(const std::string &path);
    // Called before main by the decoding library a program links; returns
    // the opener it replaces.
    static Opener install(Opener opener);

    // The length the container announces, in 44.1 kHz frames (0 when it
    // announces none). Only an estimate: decodedFrames() counts.
    virtual std::int64_t announcedFrames() const = 0;

    // Decodes the rest of the file, keeping nothing, and counts its 44.1 kHz
    // frames (those read() would still give). Music at the CD's rate is only
    // counted, not converted; other rates pass the resampler, whose output
    // length no formula of the input length matches for short files. A
    // raised `cancel` ends it with errc::Canceled between packets.
    virtual Result<std::int64_t> countFrames(CancelToken cancel) = 0;

    // The whole file's count as countFrames() on a freshly opened decoder
    // gives it, the file cut at its timestamps into `segments` stretches,
    // each decoded by its own decoder on its own thread, every packet of a
    // stretch decoded (a damaged one fails as it does in one pass). Only a
    // file whose frames decode alone and carry exact timestamps can be cut
    // so: FLAC at 44.1 kHz. Nothing when the file is not one, or when
    // anything about the stretches is not as expected (a packet without or
    // out of timestamp order, a seek that fails or lands past its stretch,
    // stretches that do not join packet for packet): the caller then counts
    // it in one pass. Waits for every thread it starts; a raised `cancel`
    // stops all of them between packets with errc::Canceled.
    virtual std::optional<Result<std::int64_t>> countInSegments(int segments, CancelToken cancel)
    {
        (void)segments;
        (void)cancel;
        return std::nullopt;
    }
};

// A decoder of `path` that opens at the first read and closes at the end of
// the file: many tracks lined up for a session hold one decoder at a time.
// A file that cannot be opened then ends at once with the decoder's text.
std::unique_ptr<cd::PcmSource> openWhenRead(const std::string &path);

// The PCM of tracks cut from audio files, each file decoded once for all
// the tracks that cut it (cd::sharedPcm), however many they are: its
// decoder opens at the first read of one of them (openWhenRead) and closes
// at the end of the file, or with the last of them.
class DecodedRegions {
public:
    // PCM of `path` from byte `skip` on; `tooShort` as cd::pcmRegion.
    std::unique_ptr<cd::PcmSource> region(const std::string &path, std::uint64_t skip, std::string tooShort);

private:
    std::unordered_map<std::string, std::shared_ptr<cd::SharedPcm>> m_files;
};

// Decodes a whole file, keeping nothing, to count its 44.1 kHz frames: the
// exact length a CD track of it needs. A file longer than two minutes that
// countInSegments() can cut is counted in stretches on up to eight cores.
Result<std::int64_t> decodedFrames(const std::string &path, CancelToken cancel = {});

// decodedFrames of every path, each distinct file counted once, several
// files at a time on helper threads (one per core, at most one per file):
// each count is one thread's work, so a compilation is measured in the time
// of its longest files; the cores left over cut a long file into stretches
// (an album in one file gets them all).
// A raised `cancel` ends every count with errc::Canceled.
std::vector<Result<std::int64_t>> decodedFrames(const std::vector<std::string> &paths, CancelToken cancel = {});

} // namespace corvanth::engine::audio
