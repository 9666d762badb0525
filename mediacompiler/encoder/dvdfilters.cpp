#include "mediacompiler/encoder/dvdfilters.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace Encoder {

namespace {

std::string Connect(FilterChain &chain, const char *sourceName, const std::string &args,
                    const char *sinkName, const std::string &description)
{
    chain.graph.reset(avfilter_graph_alloc());
    if (!chain.graph)
        return "Out of memory";
    int r = avfilter_graph_create_filter(&chain.source, avfilter_get_by_name(sourceName), "in",
                                         args.c_str(), nullptr, chain.graph.get());
    if (r >= 0)
        r = avfilter_graph_create_filter(&chain.sink, avfilter_get_by_name(sinkName), "out",
                                         nullptr, nullptr, chain.graph.get());
    if (r < 0)
        return "Cannot set up the filters: " + AvErrorText(r);

    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        return "Out of memory";
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain.sink;
    r = avfilter_graph_parse_ptr(chain.graph.get(), description.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (r < 0)
        return "Invalid filter \"" + description + "\": " + AvErrorText(r);
    r = avfilter_graph_config(chain.graph.get(), nullptr);
    if (r < 0)
        return "Cannot set up the filters \"" + description + "\": " + AvErrorText(r);
    return {};
}

} // namespace

AVRational DvdSampleAspect(int width, int height, AVRational sourceAspect, const DvdSettings &settings)
{
    if (sourceAspect.num <= 0 || sourceAspect.den <= 0)
        sourceAspect = AVRational{1, 1};
    const double display = width > 0 && height > 0
        ? static_cast<double>(width) * av_q2d(sourceAspect) / height
        : 4.0 / 3.0;
    // Halfway between 4:3 (1.333) and 16:9 (1.778).
    const bool wide = display > 1.55;
    AVRational sar;
    av_reduce(&sar.num, &sar.den, (wide ? 16 : 4) * static_cast<int64_t>(settings.height()),
              (wide ? 9 : 3) * static_cast<int64_t>(settings.width()), 1 << 16);
    return sar;
}

std::string BuildVideoChain(FilterChain &chain, const AVFrame &first, AVRational timeBase,
                            const DvdSettings &settings, AVRational outputAspect)
{
    AVRational sar = first.sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{1, 1};
    const std::string args = "video_size=" + std::to_string(first.width) + "x" + std::to_string(first.height)
        + ":pix_fmt=" + std::to_string(first.format)
        + ":time_base=" + std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den)
        + ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
    std::string description;
    if (!settings.videoFilter.empty())
        description = settings.videoFilter + ",";
    // The fps filter makes a constant rate from variable-rate sources by
    // repeating or dropping frames, as DVD players need.
    description += "scale=" + std::to_string(settings.width()) + ":" + std::to_string(settings.height())
        + ",fps=fps=" + std::to_string(settings.rateNum()) + "/" + std::to_string(settings.rateDen())
        + ":start_time=0,format=yuv420p,setsar=" + std::to_string(outputAspect.num) + "/"
        + std::to_string(outputAspect.den);
    return Connect(chain, "buffer", args, "buffersink", description);
}

std::string BuildAudioChain(FilterChain &chain, const AVFrame &first,
                            const DvdSettings &settings, int encoderFrameSize)
{
    AVChannelLayout layout{};
    if (first.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&first.ch_layout) == 0)
        av_channel_layout_default(&layout, first.ch_layout.nb_channels > 0 ? first.ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&layout, &first.ch_layout);
    char layoutText[128] = {};
    av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
    av_channel_layout_uninit(&layout);
    const char *format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(first.format));
    if (!format || first.sample_rate <= 0)
        return "The audio stream has no usable sample format";

    const std::string args = "time_base=1/" + std::to_string(first.sample_rate)
        + ":sample_rate=" + std::to_string(first.sample_rate) + ":sample_fmt=" + format
        + ":channel_layout=" + layoutText;
    // first_pts lines the audio up with the video's start at zero, padding or
    // trimming the beginning.
    const std::string description = "aresample=" + std::to_string(kDvdAudioRate)
        + ":async=1:first_pts=0,aformat=sample_fmts=s16:channel_layouts="
        + (settings.audioChannels == 1 ? "mono" : "stereo");
    std::string error = Connect(chain, "abuffer", args, "abuffersink", description);
    if (error.empty())
        av_buffersink_set_frame_size(chain.sink, static_cast<unsigned>(encoderFrameSize));
    return error;
}

} // namespace Encoder
