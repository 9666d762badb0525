/*
 * Builds the libavfilter graphs that carry decoded frames to the DVD encoders, and works out the
 * picture geometry those graphs need. DisplayRotation and TurnsSideways read and classify the
 * stream's turn. DvdSampleAspect picks a 4:3 or 16:9 pixel shape for the encoder, and FitPicture
 * places the upright picture inside the DVD frame shown at that shape. BuildVideoChain and
 * BuildAudioChain compose a filter description from these values and hand it to Connect, which
 * wires a buffer source and sink around it. Each build then records the input frame's FrameFormat
 * key, so the caller can notice when a later frame no longer matches the chain.
 */
#include "mediacompiler/encoder/dvdfilters.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Encoder {

namespace {

// Resets chain.graph to a fresh graph, then links the description between a source named "in" and
// a sink named "out". It returns an empty string on success; on any failure it returns a message
// and leaves the chain partly built.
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
    // The source's open output is labelled "in" and the sink's open input "out", so the
    // description's unlabelled first input and last output attach to them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain.sink;
    r = avfilter_graph_parse_ptr(chain.graph.get(), description.c_str(), &inputs, &outputs, nullptr);
    // The parser leaves in these lists whatever it did not link, so both are freed whether or not
    // parsing worked.
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (r < 0)
        return "Invalid filter \"" + description + "\": " + AvErrorText(r);
    r = avfilter_graph_config(chain.graph.get(), nullptr);
    if (r < 0)
        return "Cannot set up the filters \"" + description + "\": " + AvErrorText(r);
    return {};
}

// The filters that turn the picture upright, as the ffmpeg program does on
// its own: quarter turns exactly, any other angle by rotating within the
// frame.
std::string RotationFilters(double rotation)
{
    // Each test allows a degree either way, and the trailing comma lets the caller append further
    // filters. For example, 45 gives "rotate=45.000000*PI/180,", while 0.5 or 359.5 gives nothing.
    if (std::fabs(rotation - 90) < 1.0)
        return "transpose=clock,";
    if (std::fabs(rotation - 180) < 1.0)
        return "hflip,vflip,";
    if (std::fabs(rotation - 270) < 1.0)
        return "transpose=cclock,";
    if (std::fabs(rotation) > 1.0 && std::fabs(rotation - 360) > 1.0) {
        char text[64];
        std::snprintf(text, sizeof text, "rotate=%f*PI/180,", rotation);
        return text;
    }
    return {};
}

AVChannelLayout UsableLayout(const AVFrame &frame)
{
    AVChannelLayout layout{};
    // An unspecified or invalid layout is replaced by the default one for its channel count, or
    // for two channels when the count is unknown. The caller must uninit the result.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame.ch_layout) == 0)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels > 0 ? frame.ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&layout, &frame.ch_layout);
    return layout;
}

std::string LayoutText(const AVFrame &frame)
{
    AVChannelLayout layout = UsableLayout(frame);
    // Zeroed, so a failed describe yields an empty text.
    char text[128] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    av_channel_layout_uninit(&layout);
    return text;
}

} // namespace

double DisplayRotation(const AVStream &stream)
{
    const uint8_t *matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // The value read is counterclockwise; negating it below gives the clockwise turn.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    double turn = -counterClockwise;
    // Wraps the turn into range. Counterclockwise 90 gives turn −90, floor(−0.2475) = −1, so the
    // result is 270; counterclockwise −90 stays 90. A turn within 0.9° below 360, such as 359.5,
    // gets floor 1 and becomes −0.5, which RotationFilters treats as no turn.
    turn -= 360 * std::floor(turn / 360 + 0.9 / 360);
    return turn;
}

bool TurnsSideways(double rotation)
{
    // Uses the same one-degree tolerance as RotationFilters, so a turn counts as sideways exactly
    // when it gets a transpose.
    return std::fabs(rotation - 90) < 1.0 || std::fabs(rotation - 270) < 1.0;
}

std::string FrameFormat(const AVFrame &frame, bool isVideo)
{
    // Compared with FilterChain::input, so any change in size, pixel or sample format, rate or
    // layout makes the text differ.
    if (isVideo)
        return std::to_string(frame.width) + "x" + std::to_string(frame.height) + " " + std::to_string(frame.format);
    return std::to_string(frame.sample_rate) + " " + std::to_string(frame.format) + " " + LayoutText(frame);
}

AVRational DvdSampleAspect(int width, int height, AVRational sourceAspect, const DvdSettings &settings)
{
    // A missing or invalid sample aspect counts as square pixels, and an unknown size counts as
    // 4:3.
    if (sourceAspect.num <= 0 || sourceAspect.den <= 0)
        sourceAspect = AVRational{1, 1};
    const double display = width > 0 && height > 0
        ? static_cast<double>(width) * av_q2d(sourceAspect) / height
        : 4.0 / 3.0;
    // Halfway between 4:3 (1.333) and 16:9 (1.778).
    const bool wide = display > 1.55;
    AVRational sar;
    // The SAR is the shown shape times frame height over frame width, reduced. For 720x576 this
    // gives 64/45 (wide) or 16/15; for 720x480 it gives 32/27 or 8/9.
    av_reduce(&sar.num, &sar.den, (wide ? 16 : 4) * static_cast<int64_t>(settings.height()),
              (wide ? 9 : 3) * static_cast<int64_t>(settings.width()), 1 << 16);
    return sar;
}

PictureArea FitPicture(double displayAspect, const DvdSettings &settings, AVRational outputAspect)
{
    const int frameWidth = settings.width();
    const int frameHeight = settings.height();
    PictureArea area{frameWidth, frameHeight, 0, 0};
    // Any unusable aspect, including NaN or infinity, leaves the picture filling the whole frame.
    if (outputAspect.num <= 0 || outputAspect.den <= 0 || !(displayAspect > 0) || !std::isfinite(displayAspect))
        return area;
    // This is the DVD frame's shown shape, e.g. 720·(64/45)/576 = 1.778.
    const double frameAspect = frameWidth * av_q2d(outputAspect) / frameHeight;
    const double ratio = displayAspect / frameAspect;
    // Within a percent the bars would be a pixel or two of rounding.
    if (std::fabs(ratio - 1) < 0.01)
        return area;
    const auto even = [](double size, int most) {
        // Rounds to the nearest even size, never below 2 or above the frame side.
        return std::clamp(2 * static_cast<int>(std::lround(size / 2)), 2, most);
    };
    // Example: an upright phone picture of 0.5625 in a 1.778 frame gives ratio 0.316. The width
    // becomes even(227.8) = 228, and the height stays full.
    if (ratio < 1)
        area.width = even(frameWidth * ratio, frameWidth);
    else
        area.height = even(frameHeight / ratio, frameHeight);
    // Halves the margin, then rounds down to even. A margin of 494 gives 247, then 246, leaving
    // 248 on the right, so the picture may sit a pixel left of centre.
    area.x = (frameWidth - area.width) / 2 / 2 * 2;
    area.y = (frameHeight - area.height) / 2 / 2 * 2;
    return area;
}

std::string BuildVideoChain(FilterChain &chain, const AVFrame &frame, AVRational pixelAspect, AVRational timeBase,
                            const DvdSettings &settings, AVRational outputAspect, double rotation, bool first)
{
    AVRational sar = pixelAspect;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{1, 1};
    // The shape the picture is shown in, upright.
    const double shown = frame.height > 0 ? frame.width * av_q2d(sar) / frame.height : 0;
    // A quarter turn swaps width and height, so the shape inverts: 1920x1080 with square pixels
    // turned 90° is shown at 0.5625.
    const double upright = TurnsSideways(rotation) && shown > 0 ? 1 / shown : shown;
    const PictureArea area = FitPicture(upright, settings, outputAspect);
    // The buffer source is told the frame's own size, pixel format, time base and pixel aspect.
    const std::string args = "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height)
        + ":pix_fmt=" + std::to_string(frame.format)
        + ":time_base=" + std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den)
        + ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
    // Upright first, so that the caller's scaling sees the picture as it is
    // shown.
    std::string description = RotationFilters(rotation);
    // The caller's filter text runs after the turn and before the scale to the picture area.
    if (!settings.videoFilter.empty())
        description += settings.videoFilter + ",";
    // The fps filter makes a constant rate from variable-rate sources by
    // repeating or dropping frames, as DVD players need. Only the first chain
    // fills the start from zero; a later one takes over where the frames are.
    description += "scale=" + std::to_string(area.width) + ":" + std::to_string(area.height);
    // The pad is added only when the area is smaller than the frame; it places the scaled picture
    // at the area's offset over black.
    if (area.width != settings.width() || area.height != settings.height())
        description += ",pad=" + std::to_string(settings.width()) + ":" + std::to_string(settings.height()) + ":"
            + std::to_string(area.x) + ":" + std::to_string(area.y) + ":black";
    // The format filter matches the encoder's pixel format, and setsar stamps the encoder's sample
    // aspect on every frame.
    description += ",fps=fps=" + std::to_string(settings.rateNum()) + "/" + std::to_string(settings.rateDen())
        + (first ? ":start_time=0" : "") + ",format=yuv420p,setsar=" + std::to_string(outputAspect.num) + "/"
        + std::to_string(outputAspect.den);
    std::string error = Connect(chain, "buffer", args, "buffersink", description);
    // Recorded even when Connect fails.
    chain.input = FrameFormat(frame, true);
    return error;
}

std::string BuildAudioChain(FilterChain &chain, const AVFrame &frame, const DvdSettings &settings,
                            int64_t audioStart)
{
    const char *format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame.format));
    // Rejected before any graph is made, so the chain is left as it was.
    if (!format || frame.sample_rate <= 0)
        return "The audio stream has no usable sample format";

    // A time base of one over the sample rate makes the frames' timestamps count samples.
    const std::string args = "time_base=1/" + std::to_string(frame.sample_rate)
        + ":sample_rate=" + std::to_string(frame.sample_rate) + ":sample_fmt=" + format
        + ":channel_layout=" + LayoutText(frame);
    // first_pts lines the sound up with the time it should begin at (zero
    // for the first chain, the end of the sound so far for a later one),
    // padding or trimming the beginning.
    const std::string description = "aresample=" + std::to_string(kDvdAudioRate)
        + ":async=1:first_pts=" + std::to_string(audioStart) + ",aformat=sample_fmts=s16:channel_layouts="
        + (settings.audioChannels == 1 ? "mono" : "stereo");
    std::string error = Connect(chain, "abuffer", args, "abuffersink", description);
    chain.input = FrameFormat(frame, false);
    return error;
}

} // namespace Encoder
