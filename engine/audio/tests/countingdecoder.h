#pragma once
// The program's decoder behind a seam that counts what it decodes: the
// 44.1 kHz frames its reads hand out and its counts count, over every
// decoder opened while one CountedDecoding lives (one at a time).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audiodecoder.h"

namespace corvanth::engine::audio::test {

class CountedDecoding {
public:
    CountedDecoding()
    {
        s_frames = 0;
        s_real = AudioDecoder::install(&open);
    }
    ~CountedDecoding() { AudioDecoder::install(s_real); }
    CountedDecoding(const CountedDecoding &) = delete;
    CountedDecoding &operator=(const CountedDecoding &) = delete;

    // Frames decoded since the seam was put in, or since the last reset.
    static std::int64_t frames() { return s_frames; }
    static void reset() { s_frames = 0; }

private:
    class Counted final : public AudioDecoder {
    public:
        explicit Counted(std::unique_ptr<AudioDecoder> real) : m_real(std::move(real)) {}
        std::size_t read(std::uint8_t *buf, std::size_t bytes) override
        {
            const std::size_t n = m_real->read(buf, bytes);
            s_frames += std::int64_t(n / kCdFrameBytes);
            return n;
        }
        std::string errorText() const override { return m_real->errorText(); }
        std::int64_t announcedFrames() const override { return m_real->announcedFrames(); }
        Result<std::int64_t> countFrames(CancelToken cancel) override
        {
            auto frames = m_real->countFrames(cancel);
            if (frames)
                s_frames += *frames;
            return frames;
        }

    private:
        std::unique_ptr<AudioDecoder> m_real;
    };

    static Result<std::unique_ptr<AudioDecoder>> open(const std::string &path)
    {
        auto real = s_real(path);
        if (!real)
            return real;
        return std::unique_ptr<AudioDecoder>(std::make_unique<Counted>(std::move(*real)));
    }

    static inline AudioDecoder::Opener s_real = nullptr;
    static inline std::atomic<std::int64_t> s_frames{0};
};

} // namespace corvanth::engine::audio::test
