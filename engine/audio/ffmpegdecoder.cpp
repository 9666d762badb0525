// FFmpeg's demuxer, decoder and resampler behind the PCM pull stream. This
// file is the corvanth_audio_decoding library: a program that links it
// decodes audio, and only such a program loads FFmpeg's libraries.
#include "engine/audio/audiodecoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include "engine/base/workerthreads.h"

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
// The sample rates music is made at. Below, a few bytes of header would
// ask for hours of resampled silence; above, the resampler's filter alone
// takes gigabytes (at a rate of 2^31 Hz).
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
// What one step of the resampler may produce, in 44.1 kHz frames: a frame
// of a low rate is converted a slice at a time, so that memory follows what
// was read, not the ratio of the rates.
constexpr std::int64_t kSliceFrames = 1 << 15;

std::string avText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// A packet told apart from every other of its file: FLAC frames name their
// own number in their header, so two frames never have the same bytes.
struct PacketMark {
    std::int64_t pts = AV_NOPTS_VALUE;
    int size = 0;
    std::uint64_t hash = 0;

    bool operator==(const PacketMark &) const = default;
};

PacketMark markOf(const AVPacket &p)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < p.size; ++i)
        h = (h ^ p.data[i]) * 1099511628211ull;
    return {p.pts, p.size, h};
}

bool musicRate(int rate)
{
    return rate >= kMinRate && rate <= kMaxRate;
}

std::string rateText(int rate)
{
    return "its sample rate of " + std::to_string(rate) + " Hz is not one music is recorded at (" +
           std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz)";
}

// The decoder's state is FFmpeg's: demuxer, decoder, resampler, the decoded
// frame not yet converted and the converted PCM not yet read.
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
        try {
            while (done < bytes && error.empty()) {
                if (pendingPos == pending.size() && (finished || !refill() || pending.empty()))
                    break;
                const std::size_t n = std::min(bytes - done, pending.size() - pendingPos);
                std::memcpy(buf + done, pending.data() + pendingPos, n);
                pendingPos += n;
                done += n;
            }
        } catch (const std::bad_alloc &) {
            setError("out of memory");
        }
        // What came before a failure is handed out; the next read ends.
        return done;
    }

    std::string errorText() const override { return error; }

    Result<std::int64_t> countFrames(CancelToken cancel) override
    {
        stop = cancel;
        try {
            std::int64_t frames = std::int64_t((pending.size() - pendingPos) / kCdFrameBytes);
            counting = true;
            while (error.empty() && !finished) {
                pending.clear();
                pendingPos = 0;
                if (!refill())
                    break;
                frames += std::int64_t(pending.size() / kCdFrameBytes);
            }
            frames += counted;
            counted = 0;
            pending.clear();
            pendingPos = 0;
            if (canceled)
                return makeError(errc::Canceled, "Aborted by user");
            if (!error.empty())
                return makeError(aerr::DecodeFailed, error);
            return frames;
        } catch (const std::bad_alloc &) {
            return makeError(aerr::DecodeFailed, "Cannot decode " + path + ": out of memory");
        }
    }

    std::optional<Result<std::int64_t>> countInSegments(int segments, CancelToken cancel) override
    {
        const AVStream *st = format->streams[stream];
        if (segments < 2 || std::strcmp(format->iformat->name, "flac") != 0 || codec->codec_id != AV_CODEC_ID_FLAC
            || codec->sample_rate != kCdRate || st->codecpar->sample_rate != kCdRate || st->duration == AV_NOPTS_VALUE
            || st->duration < segments)
            return std::nullopt;
        std::vector<Stretch> parts(std::size_t(segments), Stretch{});
        // The first stretch that failed, or -1 once the whole cut is given
        // up: the stretches after a failure are not needed, those before it
        // still are (they show the failure is where one pass meets it).
        std::atomic<int> failed{segments};
        std::atomic<int> next{0};
        auto work = [&] {
            for (int k; (k = next.fetch_add(1)) < segments;)
                parts[std::size_t(k)] = countStretch(k, segments, st->duration, cancel, failed);
        };
        std::vector<std::thread> helpers;
        startWorkers(helpers, std::size_t(segments - 1), work);
        work();
        for (std::thread &t : helpers)
            t.join();

        if (cancel.requested())
            return Result<std::int64_t>(makeError(errc::Canceled, "Aborted by user"));
        std::int64_t frames = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const Stretch &p = parts[k];
            if (p.unsplittable || p.halted)
                return std::nullopt;
            // Each stretch must begin with the very packet its predecessor
            // stopped at: then, stretch by stretch, the packets decoded are
            // one pass's.
            if (k > 0 && (!p.sawFirst || !parts[k - 1].handedOver || !(p.first == parts[k - 1].handoff)))
                return std::nullopt;
            if (!p.count)
                return std::optional<Result<std::int64_t>>(p.count);
            frames += *p.count;
        }
        return Result<std::int64_t>(frames);
    }

    Result<void> openFile(const std::string &file)
    {
        path = file;
        if (int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr); r < 0)
            return fail(aerr::CannotOpen, avText(r));
        if (int r = avformat_find_stream_info(format, nullptr); r < 0)
            return fail(aerr::NotAudio, avText(r));
        const AVCodec *dec = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
        if (stream < 0 || !dec)
            return fail(aerr::NotAudio, "no audio stream that can be decoded");
        AVStream *st = format->streams[stream];
        if (st->codecpar->sample_rate > 0 && !musicRate(st->codecpar->sample_rate))
            return fail(aerr::NotAudio, rateText(st->codecpar->sample_rate));
        codec = avcodec_alloc_context3(dec);
        if (!codec || avcodec_parameters_to_context(codec, st->codecpar) < 0)
            return fail(aerr::NotAudio, "the decoder cannot be set up");
        codec->pkt_timebase = st->time_base;
        if (int r = avcodec_open2(codec, dec, nullptr); r < 0)
            return fail(aerr::NotAudio, avText(r));
        if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return fail(aerr::NotAudio, "the audio stream has no rate or channels");
        if (!musicRate(codec->sample_rate))
            return fail(aerr::NotAudio, rateText(codec->sample_rate));
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != stream)
                format->streams[i]->discard = AVDISCARD_ALL;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!packet || !frame)
            return fail(aerr::DecodeFailed, "out of memory");
        if (!openResampler())
            return fail(aerr::DecodeFailed, "the resampler cannot be set up");
        // A file is a track only if it gives music: one whose data decodes
        // to nothing (a header without samples, blocks too short for their
        // codec) is refused here, not burned as an empty track.
        if (!refill())
            return makeError(aerr::DecodeFailed, error);
        if (pending.empty())
            return fail(aerr::NotAudio, "it holds no audio");
        return {};
    }

private:
    // What one stretch of countInSegments found.
    struct Stretch {
        Result<std::int64_t> count{std::int64_t(0)};
        bool unsplittable = false;
        bool halted = false;
        bool sawFirst = false;
        bool handedOver = false;
        PacketMark first;
        PacketMark handoff;
    };

    // Stretch k of `segments` over a stream of `duration` (in the stream's
    // time base), counted by a decoder of its own: the first from the
    // file's start, as one pass opens it, the others from a backward seek.
    Stretch countStretch(int k, int segments, std::int64_t duration, CancelToken cancel, std::atomic<int> &failed)
    {
        Stretch out;
        try {
            auto dec = std::make_unique<FfmpegDecoder>();
            dec->stop = cancel;
            dec->failedStretch = &failed;
            dec->stretch = k;
            const std::int64_t start =
                k == 0 ? std::numeric_limits<std::int64_t>::min() : av_rescale(duration, k, segments);
            const std::int64_t end =
                k == segments - 1 ? std::numeric_limits<std::int64_t>::max() : av_rescale(duration, k + 1, segments);
            if (k == 0) {
                dec->ranged = true;
                dec->rangeEnd = end;
            }
            bool ready = bool(dec->openFile(path));
            if (ready && k > 0)
                ready = dec->startAt(start, end);
            if (ready) {
                out.count = dec->countFrames(cancel);
            } else {
                out.unsplittable = !dec->canceled && !dec->halted;
                out.count = makeError(aerr::DecodeFailed, dec->error);
            }
            out.unsplittable = out.unsplittable || dec->unsplittable;
            out.halted = dec->halted;
            out.sawFirst = dec->sawFirst;
            out.handedOver = dec->handedOver;
            out.first = dec->first;
            out.handoff = dec->handoff;
        } catch (const std::bad_alloc &) {
            out.unsplittable = true;
        }
        if (out.unsplittable) {
            failed = -1;
        } else if (!out.count && !out.halted) {
            for (int f = failed.load(); k < f && !failed.compare_exchange_weak(f, k);) {
            }
        }
        return out;
    }

    // Makes this decoder count the packets stamped from `start` to before
    // `end` only, from a backward seek to `start`.
    bool startAt(std::int64_t start, std::int64_t end)
    {
        avcodec_flush_buffers(codec);
        if (!openResampler())
            return unsplit("the resampler cannot be set up");
        pending.clear();
        pendingPos = 0;
        frameUsed = frameLeft = 0;
        inputDone = decoderDone = finished = false;
        counted = 0;
        error.clear();
        ranged = seeked = true;
        rangeStart = start;
        rangeEnd = end;
        lastPts = AV_NOPTS_VALUE;
        if (av_seek_frame(format, stream, start, AVSEEK_FLAG_BACKWARD) < 0)
            return unsplit("the seek failed");
        return true;
    }

    bool unsplit(const std::string &why)
    {
        unsplittable = true;
        return setError("cannot be counted in stretches: " + why);
    }

    enum class Admit { Skip, Decode, End, Refused };

    // Where a packet stands in this decoder's stretch.
    Admit admit(const AVPacket &p)
    {
        const char *odd = nullptr;
        if (p.pts == AV_NOPTS_VALUE)
            odd = "a packet without a timestamp";
        else if (lastPts != AV_NOPTS_VALUE && p.pts <= lastPts)
            odd = "timestamps out of order";
        // The seek must land at or before the stretch's start, or the
        // packets between would be counted by no stretch.
        else if (seeked && lastPts == AV_NOPTS_VALUE && p.pts > rangeStart)
            odd = "the seek landed past the stretch";
        if (odd) {
            unsplit(odd);
            return Admit::Refused;
        }
        lastPts = p.pts;
        if (p.pts < rangeStart)
            return Admit::Skip;
        if (p.pts >= rangeEnd) {
            handoff = markOf(p);
            handedOver = true;
            return Admit::End;
        }
        if (!sawFirst) {
            first = markOf(p);
            sawFirst = true;
        }
        return Admit::Decode;
    }

    // The resampler follows the first frame's format: containers often
    // announce a layout or sample format the decoder does not deliver.
    bool openResampler()
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        swr_free(&swr);
        return swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kCdRate, &codec->ch_layout, codec->sample_fmt,
                                   codec->sample_rate, 0, nullptr) >= 0
               && swr_init(swr) >= 0;
    }

    // Decodes until PCM is pending or the file has ended; false on a
    // failure. While counting, frames at 44.1 kHz are only counted.
    bool refill()
    {
        pending.clear();
        pendingPos = 0;
        while (pending.empty() && !finished) {
            if (frameLeft > 0) {
                if (!convertSlice())
                    return false;
                continue;
            }
            if (decoderDone) {
                // What the resampler still holds.
                if (!convert(nullptr, 0))
                    return false;
                finished = true;
                break;
            }
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                if (!takeFrame())
                    return false;
                continue;
            }
            if (r == AVERROR_EOF) {
                decoderDone = true;
                continue;
            }
            if (r != AVERROR(EAGAIN))
                return setError("the audio data cannot be decoded: " + avText(r));
            if (inputDone)
                return setError("the decoder did not finish");
            if (stop.requested()) {
                canceled = true;
                return setError("aborted by user");
            }
            if (failedStretch && failedStretch->load(std::memory_order_relaxed) < stretch) {
                halted = true;
                return setError("another stretch failed");
            }
            r = av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                inputDone = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (r < 0)
                return setError("the audio file cannot be read: " + avText(r));
            const Admit take = packet->stream_index != stream ? Admit::Skip : ranged ? admit(*packet) : Admit::Decode;
            if (take == Admit::Refused) {
                av_packet_unref(packet);
                return false;
            }
            if (take == Admit::End) {
                av_packet_unref(packet);
                inputDone = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (take == Admit::Decode) {
                r = avcodec_send_packet(codec, packet);
                // A damaged packet is skipped, as players do; anything else stops.
                if (r < 0 && r != AVERROR_INVALIDDATA && r != AVERROR(EAGAIN)) {
                    av_packet_unref(packet);
                    return setError("the audio data cannot be decoded: " + avText(r));
                }
            }
            av_packet_unref(packet);
        }
        return error.empty();
    }

    // Every text names the file: the burn that meets it may be long after
    // the file was added.
    bool setError(const std::string &why)
    {
        error = "Cannot decode " + path + ": " + why;
        finished = true;
        return false;
    }

    bool takeFrame()
    {
        if (frame->nb_samples <= 0)
            return true;
        if (frame->nb_samples > kMaxFrameSamples)
            return setError("the audio data holds an impossibly large frame");
        if (frame->format != codec->sample_fmt || frame->sample_rate != codec->sample_rate
            || av_channel_layout_compare(&frame->ch_layout, &codec->ch_layout) != 0) {
            // The stream changed its format midway (chained Ogg, broadcast
            // streams): follow it, keeping nothing of the old resampler. A
            // stretch leaves that to one pass.
            if (ranged)
                return unsplit("the stream changed its format");
            if (!musicRate(frame->sample_rate))
                return setError("the audio stream changed to " + rateText(frame->sample_rate));
            if (frame->ch_layout.nb_channels <= 0)
                return setError("the audio stream changed to an unusable format");
            if (!convert(nullptr, 0))
                return false;
            codec->sample_fmt = AVSampleFormat(frame->format);
            codec->sample_rate = frame->sample_rate;
            av_channel_layout_uninit(&codec->ch_layout);
            av_channel_layout_copy(&codec->ch_layout, &frame->ch_layout);
            if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
            if (!openResampler())
                return setError("the resampler cannot follow the stream's new format");
        }
        // At the CD's rate the resampler only converts the sample format and
        // holds nothing back, so a count needs no conversion.
        if (counting && codec->sample_rate == kCdRate) {
            counted += frame->nb_samples;
            return true;
        }
        frameUsed = 0;
        frameLeft = frame->nb_samples;
        return true;
    }

    // Converts the next slice of the decoded frame.
    bool convertSlice()
    {
        const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
        const int channels = frame->ch_layout.nb_channels;
        const int slice = int(std::max<std::int64_t>(1, kSliceFrames * codec->sample_rate / kCdRate));
        const int n = std::min(frameLeft, slice);
        planes.resize(planar ? std::size_t(channels) : 1);
        const std::size_t offset = std::size_t(frameUsed) * std::size_t(bytes) * (planar ? 1 : std::size_t(channels));
        for (std::size_t i = 0; i < planes.size(); ++i)
            planes[i] = frame->extended_data[i] + offset;
        if (!convert(planes.data(), n))
            return false;
        frameUsed += n;
        frameLeft -= n;
        return true;
    }

    bool convert(const std::uint8_t **in, int samples)
    {
        const int room = swr_get_out_samples(swr, samples);
        if (room < 0)
            return setError("the resampler failed");
        if (room == 0)
            return true;
        const std::size_t old = pending.size();
        pending.resize(old + std::size_t(room) * kCdFrameBytes);
        std::uint8_t *out = pending.data() + old;
        const int got = swr_convert(swr, &out, room, in, samples);
        if (got < 0) {
            pending.resize(old);
            return setError("the resampler failed");
        }
        pending.resize(old + std::size_t(got) * kCdFrameBytes);
        return true;
    }

    std::string path;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    // The part of `frame` not yet converted, in samples.
    int frameUsed = 0;
    int frameLeft = 0;
    std::vector<const std::uint8_t *> planes;
    // Converted PCM not yet handed out.
    std::vector<std::uint8_t> pending;
    std::size_t pendingPos = 0;
    bool inputDone = false;  // the demuxer has ended; the decoder is being drained
    bool decoderDone = false;
    bool finished = false;   // the resampler is flushed too, or the decode failed
    bool counting = false;   // countFrames: 44.1 kHz frames are counted, not converted
    std::int64_t counted = 0;
    CancelToken stop;      // countFrames' stop request, polled between packets
    bool canceled = false;
    std::string error;
    // A stretch of countInSegments: only packets stamped in [rangeStart,
    // rangeEnd) are decoded; anything unexpected makes it `unsplittable`.
    bool ranged = false;
    bool seeked = false;
    std::int64_t rangeStart = std::numeric_limits<std::int64_t>::min();
    std::int64_t rangeEnd = std::numeric_limits<std::int64_t>::max();
    std::int64_t lastPts = AV_NOPTS_VALUE;
    bool unsplittable = false;
    bool sawFirst = false;   // `first`: the first packet decoded
    bool handedOver = false; // `handoff`: the packet the stretch stopped at
    PacketMark first;
    PacketMark handoff;
    const std::atomic<int> *failedStretch = nullptr; // stops when a stretch before this one failed
    int stretch = 0;
    bool halted = false;

    EngineError fail(int code, const std::string &why)
    {
        return makeError(code, "Cannot decode " + path + ": " + why);
    }
};

Result<std::unique_ptr<AudioDecoder>> openWithFfmpeg(const std::string &path)
{
    try {
        auto decoder = std::make_unique<FfmpegDecoder>();
        if (auto r = decoder->openFile(path); !r)
            return r.error();
        return std::unique_ptr<AudioDecoder>(std::move(decoder));
    } catch (const std::bad_alloc &) {
        return makeError(aerr::DecodeFailed, "Cannot decode " + path + ": out of memory");
    }
}

// Runs before main in every program that links this library.
const bool installed = (AudioDecoder::install(&openWithFfmpeg), true);

} // namespace

} // namespace corvanth::engine::audio
