// FFmpeg's demuxer, decoder and resampler behind the PCM pull stream. This
// file is the corvanth_audio_decoding library: a program that links it
// decodes audio, and only such a program loads FFmpeg's libraries.
#include "engine/audio/audiodecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace corvanth::engine::audio {

namespace {

// A frame larger than this is broken data, not music: it would otherwise
// make the pending buffer as big as the file claims.
constexpr int kMaxFrameSamples = 1 << 20;

std::string avText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// The decoder's state is FFmpeg's: demuxer, decoder, resampler and the
// converted PCM not yet read.
class FfmpegDecoder final : public AudioDecoder {
public:
    ~FfmpegDecoder() override
    {
        swr_free(&swr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    std::int64_t announcedFrames() const override
    {
        const AVStream *st = format->streams[stream];
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            return av_rescale_q(st->duration, st->time_base, AVRational{1, kCdRate});
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            return av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, kCdRate});
        return 0;
    }

    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        std::size_t done = 0;
        while (done < bytes) {
            if (pendingPos == pending.size() && (finished || !refill()))
                break;
            const std::size_t n = std::min(bytes - done, pending.size() - pendingPos);
            std::memcpy(buf + done, pending.data() + pendingPos, n);
            pendingPos += n;
            done += n;
        }
        return done;
    }

    std::string errorText() const override { return error; }

    Result<void> openFile(const std::string &path)
    {
        if (int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr); r < 0)
            return fail(aerr::CannotOpen, path, avText(r));
        if (int r = avformat_find_stream_info(format, nullptr); r < 0)
            return fail(aerr::NotAudio, path, avText(r));
        const AVCodec *dec = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
        if (stream < 0 || !dec)
            return fail(aerr::NotAudio, path, "no audio stream that can be decoded");
        AVStream *st = format->streams[stream];
        codec = avcodec_alloc_context3(dec);
        if (!codec || avcodec_parameters_to_context(codec, st->codecpar) < 0)
            return fail(aerr::NotAudio, path, "the decoder cannot be set up");
        codec->pkt_timebase = st->time_base;
        if (int r = avcodec_open2(codec, dec, nullptr); r < 0)
            return fail(aerr::NotAudio, path, avText(r));
        if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return fail(aerr::NotAudio, path, "the audio stream has no rate or channels");
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != stream)
                format->streams[i]->discard = AVDISCARD_ALL;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!packet || !frame)
            return fail(aerr::DecodeFailed, path, "out of memory");
        return openResampler(path);
    }

private:
    // The resampler follows the first frame's format: containers often
    // announce a layout or sample format the decoder does not deliver.
    Result<void> openResampler(const std::string &path)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        swr_free(&swr);
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kCdRate, &codec->ch_layout, codec->sample_fmt,
                                codec->sample_rate, 0, nullptr) < 0
            || swr_init(swr) < 0)
            return fail(aerr::DecodeFailed, path, "the resampler cannot be set up");
        return {};
    }

    // Decodes until PCM is pending or the file has ended; false on a failure.
    bool refill()
    {
        pending.clear();
        pendingPos = 0;
        while (pending.empty() && !finished) {
            if (decoderDone) {
                // What the resampler still holds.
                convert(nullptr, 0);
                finished = true;
                break;
            }
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                const bool ok = takeFrame();
                av_frame_unref(frame);
                if (!ok)
                    return false;
                continue;
            }
            if (r == AVERROR_EOF) {
                decoderDone = true;
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                error = "The audio data cannot be decoded: " + avText(r);
                return false;
            }
            if (inputDone)
                return setError("The decoder did not finish");
            r = av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                inputDone = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (r < 0) {
                error = "The audio file cannot be read: " + avText(r);
                return false;
            }
            if (packet->stream_index == stream) {
                r = avcodec_send_packet(codec, packet);
                // A damaged packet is skipped, as players do; anything else stops.
                if (r < 0 && r != AVERROR_INVALIDDATA && r != AVERROR(EAGAIN)) {
                    av_packet_unref(packet);
                    error = "The audio data cannot be decoded: " + avText(r);
                    return false;
                }
            }
            av_packet_unref(packet);
        }
        return error.empty();
    }

    bool setError(const std::string &text)
    {
        error = text;
        return false;
    }

    bool takeFrame()
    {
        if (frame->nb_samples <= 0)
            return true;
        if (frame->nb_samples > kMaxFrameSamples)
            return setError("The audio data holds an impossibly large frame");
        if (frame->format != codec->sample_fmt || frame->sample_rate != codec->sample_rate
            || av_channel_layout_compare(&frame->ch_layout, &codec->ch_layout) != 0) {
            // The stream changed its format midway (chained Ogg, broadcast
            // streams): follow it, keeping nothing of the old resampler.
            if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0)
                return setError("The audio stream changed to an unusable format");
            convert(nullptr, 0);
            codec->sample_fmt = AVSampleFormat(frame->format);
            codec->sample_rate = frame->sample_rate;
            av_channel_layout_uninit(&codec->ch_layout);
            av_channel_layout_copy(&codec->ch_layout, &frame->ch_layout);
            if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
            if (!openResampler("the file"))
                return setError("The resampler cannot follow the stream's new format");
        }
        return convert(const_cast<const std::uint8_t **>(frame->extended_data), frame->nb_samples);
    }

    bool convert(const std::uint8_t **in, int samples)
    {
        const int room = swr_get_out_samples(swr, samples);
        if (room < 0)
            return setError("The resampler failed");
        if (room == 0)
            return true;
        const std::size_t old = pending.size();
        pending.resize(old + std::size_t(room) * kCdFrameBytes);
        std::uint8_t *out = pending.data() + old;
        const int got = swr_convert(swr, &out, room, in, samples);
        if (got < 0) {
            pending.resize(old);
            return setError("The resampler failed");
        }
        pending.resize(old + std::size_t(got) * kCdFrameBytes);
        return true;
    }

    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    // Converted PCM not yet handed out.
    std::vector<std::uint8_t> pending;
    std::size_t pendingPos = 0;
    bool inputDone = false;  // the demuxer has ended; the decoder is being drained
    bool decoderDone = false;
    bool finished = false;   // the resampler is flushed too
    std::string error;

    EngineError fail(int code, const std::string &path, const std::string &why)
    {
        return makeError(code, "Cannot decode " + path + ": " + why);
    }
};

Result<std::unique_ptr<AudioDecoder>> openWithFfmpeg(const std::string &path)
{
    auto decoder = std::make_unique<FfmpegDecoder>();
    if (auto r = decoder->openFile(path); !r)
        return r.error();
    return std::unique_ptr<AudioDecoder>(std::move(decoder));
}

// Runs before main in every program that links this library.
const bool installed = (AudioDecoder::install(&openWithFfmpeg), true);

} // namespace

} // namespace corvanth::engine::audio
