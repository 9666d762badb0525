#include "mediacompiler/encoder/dvdtranscode.h"

#include "mediacompiler/encoder/avhandles.h"
#include "mediacompiler/encoder/dvdfilters.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <filesystem>
#include <system_error>
#include <thread>

namespace Encoder {

namespace {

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
    std::string Filter(Decoder &d, AVFrame *frame);
    std::string Drain(FilterChain &chain, AVCodecContext *encoder, AVStream *stream);
    std::string Encode(AVCodecContext *encoder, AVStream *stream, const AVFrame *frame);
    void Report();

    const TranscodeJob &job_;
    std::string part_;
    InputPtr input_;
    Decoder video_, audio_;
    OutputPtr output_;
    CodecPtr videoEncoder_, audioEncoder_;
    AVStream *videoOut_ = nullptr, *audioOut_ = nullptr;
    FilterChain videoChain_, audioChain_;
    FramePtr frame_{av_frame_alloc()}, filtered_{av_frame_alloc()};
    PacketPtr packet_{av_packet_alloc()};
    int64_t lastVideoPts_ = 0;
    int64_t nextAudioPts_ = 0;   // in samples of the source rate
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
    c->sample_aspect_ratio = DvdSampleAspect(p->width, p->height,
        av_guess_sample_aspect_ratio(input_.get(), video_.stream, nullptr), s);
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
                                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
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
        av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
        r = av_interleaved_write_frame(output_.get(), packet_.get());
        if (r < 0)
            return "Writing the output failed: " + AvErrorText(r);
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return "Encoding failed: " + AvErrorText(r);
    return {};
}

std::string Converter::Drain(FilterChain &chain, AVCodecContext *encoder, AVStream *stream)
{
    int r;
    while ((r = av_buffersink_get_frame(chain.sink, filtered_.get())) >= 0) {
        filtered_->pict_type = AV_PICTURE_TYPE_NONE;
        filtered_->pts = av_rescale_q(filtered_->pts, av_buffersink_get_time_base(chain.sink), encoder->time_base);
        if (encoder == videoEncoder_.get())
            lastVideoPts_ = filtered_->pts;
        std::string error = Encode(encoder, stream, filtered_.get());
        av_frame_unref(filtered_.get());
        if (!error.empty())
            return error;
        if (encoder == videoEncoder_.get())
            Report();
        if (Stopped())
            return {};
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return "Filtering failed: " + AvErrorText(r);
    return {};
}

std::string Converter::Filter(Decoder &d, AVFrame *frame)
{
    const bool isVideo = &d == &video_;
    FilterChain &chain = isVideo ? videoChain_ : audioChain_;
    AVRational timeBase = d.stream->time_base;
    int64_t pts = frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE && input_->start_time != AV_NOPTS_VALUE)
        pts -= av_rescale_q(input_->start_time, AV_TIME_BASE_Q, timeBase);
    if (!isVideo && pts != AV_NOPTS_VALUE && frame->sample_rate > 0) {
        pts = av_rescale_q(pts, timeBase, AVRational{1, frame->sample_rate});
    }
    if (!isVideo) {
        // Some containers leave audio frames without a time; such a frame
        // follows on from the one before.
        timeBase = AVRational{1, frame->sample_rate};
        if (pts == AV_NOPTS_VALUE)
            pts = nextAudioPts_;
        nextAudioPts_ = pts + frame->nb_samples;
    }
    frame->pts = pts;
    if (!chain.graph) {
        std::string error = isVideo
            ? BuildVideoChain(chain, *frame, timeBase, job_.settings, videoEncoder_->sample_aspect_ratio)
            : BuildAudioChain(chain, *frame, job_.settings, audioEncoder_->frame_size);
        if (!error.empty())
            return error;
    }
    int r = av_buffersrc_add_frame_flags(chain.source, frame, 0);
    if (r < 0)
        return "Filtering failed: " + AvErrorText(r);
    return isVideo ? Drain(chain, videoEncoder_.get(), videoOut_) : Drain(chain, audioEncoder_.get(), audioOut_);
}

std::string Converter::Decode(Decoder &d, const AVPacket *packet)
{
    int r = avcodec_send_packet(d.codec.get(), packet);
    // Damaged packets are skipped, as players do; only a lack of memory ends
    // the conversion here.
    if (r == AVERROR(ENOMEM))
        return "Out of memory";
    while ((r = avcodec_receive_frame(d.codec.get(), frame_.get())) >= 0) {
        std::string error = Filter(d, frame_.get());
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
    p.currentDuration = av_rescale_q(lastVideoPts_, videoEncoder_->time_base, AV_TIME_BASE_Q);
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
    for (Decoder *d : {&video_, &audio_}) {
        if (!d->codec)
            continue;
        if (!(error = Decode(*d, nullptr)).empty())
            return error;
        FilterChain &chain = d == &video_ ? videoChain_ : audioChain_;
        if (!chain.graph)
            continue;
        if (int r = av_buffersrc_add_frame_flags(chain.source, nullptr, 0); r < 0)
            return "Filtering failed: " + AvErrorText(r);
        error = d == &video_ ? Drain(chain, videoEncoder_.get(), videoOut_)
                             : Drain(chain, audioEncoder_.get(), audioOut_);
        if (!error.empty())
            return error;
    }
    if (!videoChain_.graph)
        return "The video stream holds no picture that could be decoded";
    if (!(error = Encode(videoEncoder_.get(), videoOut_, nullptr)).empty())
        return error;
    if (audioEncoder_ && !(error = Encode(audioEncoder_.get(), audioOut_, nullptr)).empty())
        return error;
    int r = av_write_trailer(output_.get());
    if (r < 0)
        return "Finishing the output failed: " + AvErrorText(r);
    Report();
    r = avio_closep(&output_->pb);
    if (r < 0)
        return "Closing the output failed: " + AvErrorText(r);
    return {};
}

} // namespace

Result Transcode(const TranscodeJob &job)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // An older file of the target's name must never pass for this run's work.
    fs::remove(job.target, ec);
    if (ec)
        return {Outcome::Failed, "Cannot remove the old output: " + ec.message()};
    const std::string part = job.target + ".part";
    Result result;
    {
        Converter converter(job, part);
        result.error = converter.Run();
        result.outcome = converter.Stopped() ? Outcome::Stopped
            : result.error.empty()           ? Outcome::Finished
                                             : Outcome::Failed;
    }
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
