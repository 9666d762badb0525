#pragma once
// Audio files decoded to what a CD holds: 16-bit little-endian stereo PCM at
// 44.1 kHz, pulled a buffer at a time so that no track is ever held whole in
// memory. Any format the FFmpeg libraries read (WAV, MP3, Ogg Vorbis, FLAC,
// M4A with AAC or ALAC, WMA, AC-3, APE, WavPack, ...).
// Plain C++; one decoder is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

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
    // Opens the first audio stream of a file; refuses it with a code and a
    // text when it cannot be decoded.
    static Result<std::unique_ptr<AudioDecoder>> open(const std::string &path);
    ~AudioDecoder() override;

    // The length the container announces, in 44.1 kHz frames (0 when it
    // announces none). Only an estimate: decodedFrames() counts.
    std::int64_t announcedFrames() const;
    std::size_t read(std::uint8_t *buf, std::size_t bytes) override;
    std::string errorText() const override;

private:
    struct Impl;
    explicit AudioDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A decoder of `path` that opens at the first read and closes at the end of
// the file: many tracks lined up for a session hold one decoder at a time.
// A file that cannot be opened then ends at once with the decoder's text.
std::unique_ptr<cd::PcmSource> openWhenRead(const std::string &path);

// Decodes a whole file, keeping nothing, to count its 44.1 kHz frames: the
// exact length a CD track of it needs.
Result<std::int64_t> decodedFrames(const std::string &path);

} // namespace corvanth::engine::audio
