#include "mediacompiler/encoder/dvdtranscode.h"

#include "engine/component/sdkfiles.h"
#include "mediacompiler/encoder/avhandles.h"
#include "mediacompiler/encoder/dvdfilters.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Encoder {

namespace {

// No sound is recorded below this rate; a stream that claims less would make
// the resampler turn each of its samples into a second of sound.
constexpr int kMinAudioRate = 1000;
// How far, in seconds, a stream may jump ahead of where its last frame
// ended before the file's timing counts as broken: ten minutes, or as long
// again as the stream so far. The filters fill such a gap (silence, the
// picture repeated) out of nothing, so this bounds the time and memory of
// a conversion, and the length of its output, by what the source holds.
constexpr double kMinJumpSeconds = 600;
// FFmpeg's own time base, as a C++ value: its AV_TIME_BASE_Q is a C
// compound literal.
constexpr AVRational kAvTimeBase{1, AV_TIME_BASE};

double JumpAllowed(double streamSeconds)
{
    return std::max(kMinJumpSeconds, streamSeconds);
}

std::string JumpReason(const char *stream, double jump, double at)
{
    return std::string("The ") + stream + " jumps " + std::to_string(static_cast<long long>(jump)) + " s ahead at "
        + std::to_string(static_cast<long long>(at)) + " s: the file's timing cannot be converted";
}

std::string LowRateReason(int rate)
{
    return "The audio stream's sample rate of " + std::to_string(rate) + " Hz is too low for sound";
}

// A decoded time, or none when it lies so far out that arithmetic on it
// could overflow (no real file comes near: 2^50 ticks of a 90 kHz clock are
// some 400 years).
int64_t SaneTime(int64_t t)
{
    constexpr int64_t kLimit = int64_t(1) << 50;
    return t > -kLimit && t < kLimit ? t : AV_NOPTS_VALUE;
}

int InterruptWhenStopped(void *flag)
{
    return flag && static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

struct Decoder
{
    int index = -1;
    AVStream *stream = nullptr;
    CodecPtr codec;
};

std::string OpenSource(const std::string &path, const std::atomic<bool> *stop, InputPtr &input,
                       Decoder &video, Decoder &audio)
{
    AVFormatContext *ctx = avformat_alloc_context();
    if (!ctx)
        return "Out of memory";
    ctx->interrupt_callback.callback = InterruptWhenStopped;
    ctx->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(stop);
    int r = avformat_open_input(&ctx, path.c_str(), nullptr, nullptr);
    if (r < 0)
        return "Cannot open the file: " + AvErrorText(r);
    input.reset(ctx);
    r = avformat_find_stream_info(ctx, nullptr);
    if (r < 0)
        return "Cannot read the streams of the file: " + AvErrorText(r);

    auto open = [&](AVMediaType type, Decoder &d) -> std::string {
        const AVCodec *codec = nullptr;
        d.index = av_find_best_stream(ctx, type, -1, -1, &codec, 0);
        if (d.index == AVERROR_DECODER_NOT_FOUND)
            return std::string("No decoder for the ") + av_get_media_type_string(type) + " stream";
        if (d.index < 0)
            return std::string("The file has no ") + av_get_media_type_string(type) + " stream";
        d.stream = ctx->streams[d.index];
        d.codec.reset(avcodec_alloc_context3(codec));
        if (!d.codec)
            return "Out of memory";
        int e = avcodec_parameters_to_context(d.codec.get(), d.stream->codecpar);
        d.codec->pkt_timebase = d.stream->time_base;
        d.codec->thread_count = 0;
        if (e >= 0)
            e = avcodec_open2(d.codec.get(), codec, nullptr);
        if (e < 0)
            return std::string("Cannot decode the ") + av_get_media_type_string(type)
                + " stream (" + codec->name + "): " + AvErrorText(e);
        return {};
    };
    std::string error = open(AVMEDIA_TYPE_VIDEO, video);
    if (!error.empty())
        return error;
    // A film without sound still makes a DVD title; an audio stream that
    // cannot be decoded is a reason to stop, not to drop the sound silently.
    error = open(AVMEDIA_TYPE_AUDIO, audio);
    if (audio.index == AVERROR_STREAM_NOT_FOUND) {
        audio = Decoder{};
        return {};
    }
    if (error.empty() && audio.codec->sample_rate > 0 && audio.codec->sample_rate < kMinAudioRate)
        return LowRateReason(audio.codec->sample_rate);
    return error;
}

class Converter
{
public:
    Converter(const TranscodeJob &job, std::string partPath)
        : job_(job), part_(std::move(partPath))
    {}

    std::string Run();
    bool Stopped() const { return job_.stop && job_.stop->load(); }

private:
    std::string OpenOutput();
    std::string AddVideoEncoder();
    std::string AddAudioEncoder();
    std::string Decode(Decoder &d, const AVPacket *packet);
    std::string FilterVideo(AVFrame *frame);
    std::string FilterAudio(AVFrame *frame);
    // Ends a chain: the video one with its last frame lasting until `end`
    // (in the stream's time base), then passes on what it still holds.
    std::string CloseVideoChain(int64_t end);
    std::string CloseAudioChain();
    std::string DrainVideo();
    std::string DrainAudio();
    // Encodes the sound gathered so far in encoder-sized frames; at the end
    // the rest as a shorter last frame.
    std::string EncodeAudio(bool end);
    std::string Encode(AVCodecContext *encoder, AVStream *stream, const AVFrame *frame);
    double VideoSeconds(int64_t pts) const { return pts * av_q2d(video_.stream->time_base); }
    void Report();

    const TranscodeJob &job_;
    std::string part_;
    InputPtr input_;
    Decoder video_, audio_;
    OutputPtr output_;
    CodecPtr videoEncoder_, audioEncoder_;
    AVStream *videoOut_ = nullptr, *audioOut_ = nullptr;
    FilterChain videoChain_, audioChain_;
    FramePtr frame_{av_frame_alloc()}, filtered_{av_frame_alloc()}, audioFrame_{av_frame_alloc()};
    PacketPtr packet_{av_packet_alloc()};
    FifoPtr audioFifo_;
    double rotation_ = 0;        // clockwise degrees that show the picture upright
    bool videoStarted_ = false;  // a video chain has been built
    bool videoSent_ = false;     // a frame has reached the video encoder
    int64_t lastVideoPts_ = 0;   // in the encoder's time base
    int64_t videoPackets_ = 0;
    // Where the last decoded frame ends, in the stream's time base: its
    // duration counts, so that three frames at 1 fps make three seconds.
    int64_t videoEnd_ = 0;
    int64_t lastVideoStart_ = AV_NOPTS_VALUE;
    int64_t nextAudioPts_ = 0;   // in the audio stream's time base
    double audioSeconds_ = 0;    // of sound decoded
    int64_t audioSamplesOut_ = 0; // 48 kHz samples the audio chains gave
    int64_t audioSamplesSent_ = 0; // of them, those encoded
};

std::string Converter::OpenOutput()
{
    AVFormatContext *ctx = nullptr;
    int r = avformat_alloc_output_context2(&ctx, nullptr, "dvd", part_.c_str());
    if (r < 0 || !ctx)
        return "The DVD muxer is missing: " + AvErrorText(r);
    output_.reset(ctx);
    // The same interleaving delay the command line uses.
    ctx->max_delay = 700000;
    std::string error = AddVideoEncoder();
    if (error.empty() && audio_.codec)
        error = AddAudioEncoder();
    if (!error.empty())
        return error;
    r = avio_open(&ctx->pb, part_.c_str(), AVIO_FLAG_WRITE);
    if (r < 0)
        return "Cannot create the output file: " + AvErrorText(r);
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "packetsize", kDvdPackSize, 0);
    av_dict_set_int(&options, "muxrate", kDvdMuxRate, 0);
    r = avformat_write_header(ctx, &options);
    av_dict_free(&options);
    if (r < 0)
        return "Cannot start the DVD stream: " + AvErrorText(r);
    return {};
}

std::string Converter::AddVideoEncoder()
{
    const DvdSettings &s = job_.settings;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!codec)
        return "The MPEG-2 encoder is missing";
    videoEncoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = videoEncoder_.get();
    c->width = s.width();
    c->height = s.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{s.rateDen(), s.rateNum()};
    c->framerate = AVRational{s.rateNum(), s.rateDen()};
    const AVCodecParameters *p = video_.stream->codecpar;
    // The shape is that of the picture as it is shown, turned upright.
    rotation_ = DisplayRotation(*video_.stream);
    AVRational sourceAspect = av_guess_sample_aspect_ratio(input_.get(), video_.stream, nullptr);
    if (TurnsSideways(rotation_)) {
        c->sample_aspect_ratio = DvdSampleAspect(p->height, p->width,
            sourceAspect.num > 0 ? AVRational{sourceAspect.den, sourceAspect.num} : sourceAspect, s);
    } else {
        c->sample_aspect_ratio = DvdSampleAspect(p->width, p->height, sourceAspect, s);
    }
    c->bit_rate = s.videoBitRate;
    c->rc_max_rate = kDvdMaxRate;
    c->rc_min_rate = 0;
    c->rc_buffer_size = kDvdBufferSize;
    c->gop_size = s.gopSize();
    c->max_b_frames = 2;
    c->profile = FF_PROFILE_MPEG2_MAIN;
    c->level = 8; // Main Level
    c->thread_type = FF_THREAD_SLICE;
    c->thread_count = job_.threads > 0 ? job_.threads
                                       : static_cast<int>(Sdk::usableCores());
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0)
        return "Cannot start the MPEG-2 encoder: " + AvErrorText(r);
    videoOut_ = avformat_new_stream(output_.get(), nullptr);
    if (!videoOut_)
        return "Out of memory";
    avcodec_parameters_from_context(videoOut_->codecpar, c);
    videoOut_->time_base = c->time_base;
    // The muxer sizes its buffer model from the encoder's VBV buffer.
    for (int i = 0; i < c->nb_coded_side_data; ++i) {
        const AVPacketSideData &sd = c->coded_side_data[i];
        if (uint8_t *copy = av_stream_new_side_data(videoOut_, sd.type, sd.size))
            memcpy(copy, sd.data, sd.size);
    }
    return {};
}

std::string Converter::AddAudioEncoder()
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!codec)
        return "The MPEG audio encoder is missing";
    audioEncoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = audioEncoder_.get();
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = kDvdAudioRate;
    av_channel_layout_default(&c->ch_layout, job_.settings.audioChannels);
    c->bit_rate = job_.settings.audioBitRate;
    c->time_base = AVRational{1, kDvdAudioRate};
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0)
        return "Cannot start the MPEG audio encoder: " + AvErrorText(r);
    audioFifo_.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size));
    if (!audioFifo_)
        return "Out of memory";
    audioOut_ = avformat_new_stream(output_.get(), nullptr);
    if (!audioOut_)
        return "Out of memory";
    avcodec_parameters_from_context(audioOut_->codecpar, c);
    audioOut_->time_base = c->time_base;
    return {};
}

std::string Converter::Encode(AVCodecContext *encoder, AVStream *stream, const AVFrame *frame)
{
    int r = avcodec_send_frame(encoder, frame);
    if (r < 0 && r != AVERROR_EOF)
        return "Encoding failed: " + AvErrorText(r);
    while ((r = avcodec_receive_packet(encoder, packet_.get())) >= 0) {
        packet_->stream_index = stream->index;
        if (stream == videoOut_)
            ++videoPackets_;
        av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
        r = av_interleaved_write_frame(output_.get(), packet_.get());
        if (r < 0)
            return "Writing the output failed: " + AvErrorText(r);
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return "Encoding failed: " + AvErrorText(r);
    return {};
}

std::string Converter::DrainVideo()
{
    int r;
    AVCodecContext *encoder = videoEncoder_.get();
    while ((r = av_buffersink_get_frame(videoChain_.sink, filtered_.get())) >= 0) {
        filtered_->pict_type = AV_PICTURE_TYPE_NONE;
        filtered_->pts = av_rescale_q(filtered_->pts, av_buffersink_get_time_base(videoChain_.sink),
                                      encoder->time_base);
        // Where a new chain takes over, its first frame may fall on the old
        // chain's last.
        if (videoSent_ && filtered_->pts <= lastVideoPts_) {
            av_frame_unref(filtered_.get());
            continue;
        }
        lastVideoPts_ = filtered_->pts;
        videoSent_ = true;
        std::string error = Encode(encoder, videoOut_, filtered_.get());
        av_frame_unref(filtered_.get());
        if (!error.empty())
            return error;
        Report();
        if (Stopped())
            return {};
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return "Filtering failed: " + AvErrorText(r);
    return {};
}

std::string Converter::DrainAudio()
{
    int r;
    while ((r = av_buffersink_get_frame(audioChain_.sink, filtered_.get())) >= 0) {
        const int samples = filtered_->nb_samples;
        const int written = av_audio_fifo_write(audioFifo_.get(), reinterpret_cast<void **>(filtered_->extended_data),
                                                samples);
        av_frame_unref(filtered_.get());
        if (written < samples)
            return "Out of memory";
        audioSamplesOut_ += samples;
        if (std::string error = EncodeAudio(false); !error.empty())
            return error;
        if (Stopped())
            return {};
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return "Filtering failed: " + AvErrorText(r);
    return {};
}

std::string Converter::EncodeAudio(bool end)
{
    AVCodecContext *encoder = audioEncoder_.get();
    while (av_audio_fifo_size(audioFifo_.get()) >= encoder->frame_size
           || (end && av_audio_fifo_size(audioFifo_.get()) > 0)) {
        AVFrame *f = audioFrame_.get();
        av_frame_unref(f);
        f->nb_samples = std::min(av_audio_fifo_size(audioFifo_.get()), encoder->frame_size);
        f->format = encoder->sample_fmt;
        f->sample_rate = encoder->sample_rate;
        if (av_channel_layout_copy(&f->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0)
            return "Out of memory";
        av_audio_fifo_read(audioFifo_.get(), reinterpret_cast<void **>(f->data), f->nb_samples);
        f->pts = audioSamplesSent_;
        audioSamplesSent_ += f->nb_samples;
        std::string error = Encode(encoder, audioOut_, f);
        av_frame_unref(f);
        if (!error.empty())
            return error;
    }
    return {};
}

std::string Converter::CloseVideoChain(int64_t end)
{
    int r = end == AV_NOPTS_VALUE ? av_buffersrc_add_frame_flags(videoChain_.source, nullptr, 0)
                                  : av_buffersrc_close(videoChain_.source, end, 0);
    if (r < 0)
        return "Filtering failed: " + AvErrorText(r);
    std::string error = DrainVideo();
    videoChain_.graph.reset();
    return error;
}

std::string Converter::CloseAudioChain()
{
    if (int r = av_buffersrc_add_frame_flags(audioChain_.source, nullptr, 0); r < 0)
        return "Filtering failed: " + AvErrorText(r);
    std::string error = DrainAudio();
    audioChain_.graph.reset();
    return error;
}

std::string Converter::FilterVideo(AVFrame *frame)
{
    const AVRational timeBase = video_.stream->time_base;
    int64_t pts = SaneTime(frame->best_effort_timestamp);
    if (pts != AV_NOPTS_VALUE && input_->start_time != AV_NOPTS_VALUE)
        pts -= av_rescale_q(input_->start_time, kAvTimeBase, timeBase);
    frame->pts = pts;
    if (pts != AV_NOPTS_VALUE) {
        const double start = VideoSeconds(pts), before = VideoSeconds(videoEnd_);
        if (start - before > JumpAllowed(before))
            return JumpReason("video", start - before, before);
        // A frame lasts as long as its packet says, else one frame of the
        // stream's rate, else as long as the one before; never longer than
        // a jump may be.
        int64_t duration = SaneTime(frame->pkt_duration);
        if (duration == AV_NOPTS_VALUE || duration <= 0) {
            const AVRational rate = av_guess_frame_rate(input_.get(), video_.stream, frame);
            if (rate.num > 0 && rate.den > 0)
                duration = av_rescale_q(1, av_inv_q(rate), timeBase);
            else if (lastVideoStart_ != AV_NOPTS_VALUE && pts > lastVideoStart_)
                duration = pts - lastVideoStart_;
            else
                duration = 0;
        }
        const int64_t longest = static_cast<int64_t>(JumpAllowed(before) / av_q2d(timeBase));
        duration = std::clamp<int64_t>(duration, 0, longest);
        lastVideoStart_ = pts;
        videoEnd_ = std::max(videoEnd_, pts + duration);
    }

    const std::string format = FrameFormat(*frame, true);
    if (videoChain_.graph && videoChain_.input != format) {
        if (std::string error = CloseVideoChain(pts); !error.empty())
            return error;
    }
    if (!videoChain_.graph) {
        // The container's sample aspect wins over the stream's, as players
        // show it.
        const AVRational pixelAspect = av_guess_sample_aspect_ratio(input_.get(), video_.stream, frame);
        std::string error = BuildVideoChain(videoChain_, *frame, pixelAspect, timeBase, job_.settings,
                                            videoEncoder_->sample_aspect_ratio, rotation_, !videoStarted_);
        if (!error.empty())
            return error;
        videoStarted_ = true;
    }
    if (int r = av_buffersrc_add_frame_flags(videoChain_.source, frame, 0); r < 0)
        return "Filtering failed: " + AvErrorText(r);
    return DrainVideo();
}

std::string Converter::FilterAudio(AVFrame *frame)
{
    if (frame->sample_rate < kMinAudioRate)
        return LowRateReason(frame->sample_rate);
    const AVRational streamBase = audio_.stream->time_base;
    const AVRational rateBase{1, frame->sample_rate};
    int64_t pts = SaneTime(frame->best_effort_timestamp);
    if (pts != AV_NOPTS_VALUE && input_->start_time != AV_NOPTS_VALUE)
        pts -= av_rescale_q(input_->start_time, kAvTimeBase, streamBase);
    // Some containers leave audio frames without a time; such a frame
    // follows on from the one before.
    if (pts == AV_NOPTS_VALUE)
        pts = nextAudioPts_;
    const double jump = (static_cast<double>(pts) - static_cast<double>(nextAudioPts_)) * av_q2d(streamBase);
    if (jump > JumpAllowed(audioSeconds_))
        return JumpReason("audio", jump, nextAudioPts_ * av_q2d(streamBase));
    audioSeconds_ += static_cast<double>(frame->nb_samples) / frame->sample_rate;
    nextAudioPts_ = pts + av_rescale_q(frame->nb_samples, rateBase, streamBase);
    frame->pts = av_rescale_q(pts, streamBase, rateBase);

    const std::string format = FrameFormat(*frame, false);
    if (audioChain_.graph && audioChain_.input != format) {
        if (std::string error = CloseAudioChain(); !error.empty())
            return error;
    }
    if (!audioChain_.graph) {
        // A later chain starts where the sound so far ends, in the new rate.
        const int64_t start = av_rescale(audioSamplesOut_, frame->sample_rate, kDvdAudioRate);
        if (std::string error = BuildAudioChain(audioChain_, *frame, job_.settings, start); !error.empty())
            return error;
    }
    if (int r = av_buffersrc_add_frame_flags(audioChain_.source, frame, 0); r < 0)
        return "Filtering failed: " + AvErrorText(r);
    return DrainAudio();
}

std::string Converter::Decode(Decoder &d, const AVPacket *packet)
{
    int r = avcodec_send_packet(d.codec.get(), packet);
    // Damaged packets are skipped, as players do; only a lack of memory ends
    // the conversion here.
    if (r == AVERROR(ENOMEM))
        return "Out of memory";
    while ((r = avcodec_receive_frame(d.codec.get(), frame_.get())) >= 0) {
        std::string error = &d == &video_ ? FilterVideo(frame_.get()) : FilterAudio(frame_.get());
        av_frame_unref(frame_.get());
        if (!error.empty())
            return error;
        if (Stopped())
            return {};
    }
    return {};
}

void Converter::Report()
{
    if (!job_.onProgress)
        return;
    Progress p;
    p.totalDuration = input_->duration != AV_NOPTS_VALUE ? input_->duration : 0;
    p.currentDuration = av_rescale_q(lastVideoPts_, videoEncoder_->time_base, kAvTimeBase);
    p.currentSize = output_->pb ? avio_tell(output_->pb) : 0;
    job_.onProgress(p);
}

std::string Converter::Run()
{
    std::string error = OpenSource(job_.source, job_.stop, input_, video_, audio_);
    if (error.empty())
        error = OpenOutput();
    if (!error.empty())
        return error;
    if (!frame_ || !filtered_ || !packet_)
        return "Out of memory";

    PacketPtr packet(av_packet_alloc());
    while (!Stopped()) {
        int r = av_read_frame(input_.get(), packet.get());
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Stopped() ? std::string() : "Reading the file failed: " + AvErrorText(r);
        if (packet->stream_index == video_.index)
            error = Decode(video_, packet.get());
        else if (audio_.codec && packet->stream_index == audio_.index)
            error = Decode(audio_, packet.get());
        av_packet_unref(packet.get());
        if (!error.empty())
            return error;
    }
    if (Stopped())
        return {};

    // End of the source: empty the decoders, the filters and the encoders.
    if (!(error = Decode(video_, nullptr)).empty())
        return error;
    if (videoChain_.graph && !(error = CloseVideoChain(videoEnd_ > 0 ? videoEnd_ : AV_NOPTS_VALUE)).empty())
        return error;
    if (audio_.codec) {
        if (!(error = Decode(audio_, nullptr)).empty())
            return error;
        if (audioChain_.graph && !(error = CloseAudioChain()).empty())
            return error;
        if (!(error = EncodeAudio(true)).empty())
            return error;
    }
    if (Stopped())
        return {};
    if (!videoStarted_)
        return "The video stream holds no picture that could be decoded";
    if (!(error = Encode(videoEncoder_.get(), videoOut_, nullptr)).empty())
        return error;
    if (audioEncoder_ && !(error = Encode(audioEncoder_.get(), audioOut_, nullptr)).empty())
        return error;
    // A title without a picture is no DVD video, whatever else was written.
    if (videoPackets_ == 0)
        return "The video gave no picture to write";
    int r = av_write_trailer(output_.get());
    if (r < 0)
        return "Finishing the output failed: " + AvErrorText(r);
    Report();
    const int64_t written = avio_tell(output_->pb);
    r = avio_closep(&output_->pb);
    if (r < 0)
        return "Closing the output failed: " + AvErrorText(r);
    if (written <= 0)
        return "The video gave no picture to write";
    return {};
}

} // namespace

Result Transcode(const TranscodeJob &job)
{
    namespace fs = std::filesystem;
    // The part file is this conversion's alone: made here, never another's
    // truncated. Whatever is at the target stays until a complete output
    // replaces it.
    const std::string part = job.target + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return {Outcome::Failed, "Cannot create the output file " + part + ": " + std::strerror(errno)};
    ::close(fd);
    Result result;
    {
        Converter converter(job, part);
        result.error = converter.Run();
        result.outcome = converter.Stopped() ? Outcome::Stopped
            : result.error.empty()           ? Outcome::Finished
                                             : Outcome::Failed;
    }
    std::error_code ec;
    if (result.outcome == Outcome::Finished) {
        fs::rename(part, job.target, ec);
        if (!ec)
            return result;
        result = {Outcome::Failed, "Cannot name the output: " + ec.message()};
    }
    fs::remove(part, ec);
    if (result.outcome == Outcome::Stopped)
        result.error.clear();
    return result;
}

std::string ProbeSource(const std::string &source)
{
    InputPtr input;
    Decoder video, audio;
    return OpenSource(source, nullptr, input, video, audio);
}

} // namespace Encoder
