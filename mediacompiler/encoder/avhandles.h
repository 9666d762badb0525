/*
 * Each deleter hands its pointer to the matching FFmpeg free call. The aliases let a converter
 * hold contexts, graphs, frames, packets and audio FIFOs that are freed in reverse declaration
 * order on any return.
 */
#pragma once
// Owning handles for the FFmpeg objects a conversion holds, so every early
// return of the converter frees what was made so far.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

namespace Encoder {

struct InputCloser
{
    // avformat_close_input takes a pointer to a pointer and nulls only this local copy; unique_ptr
    // drops its own pointer anyway.
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct OutputCloser
{
    // The I/O context is closed only when one was opened, because avformat_free_context does not
    // close it.
    void operator()(AVFormatContext *c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecCloser
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct GraphCloser
{
    void operator()(AVFilterGraph *g) const { avfilter_graph_free(&g); }
};
struct FrameCloser
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketCloser
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

struct FifoCloser
{
    // Unlike the other free calls, av_audio_fifo_free takes the pointer itself, not its address.
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoCloser>;

// The buffer is zeroed so the text always ends properly; AVERROR(ENOMEM) yields the system's
// out-of-memory message.
inline std::string AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace Encoder
