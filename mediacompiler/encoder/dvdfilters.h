#pragma once
// The filter graphs between the decoders and the DVD encoders: the video one
// applies the caller's filter text, then brings any frame to the DVD size,
// rate and pixel format; the audio one resamples to 48 kHz 16-bit.
#include "mediacompiler/encoder/avhandles.h"
#include "mediacompiler/encoder/dvdsettings.h"

namespace Encoder {

struct FilterChain
{
    GraphPtr graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    // What the chain was built for: a decoded frame that differs (a
    // recording that switches from stereo to 5.1, a stream that changes its
    // picture size) needs a chain of its own.
    std::string input;
};

// The decoded frame's format as FilterChain::input holds it.
std::string FrameFormat(const AVFrame &frame, bool isVideo);

// Built from the first decoded frame of a format, as containers sometimes
// state a size or format the decoder does not deliver. The time base is that
// of the frames' timestamps; `pixelAspect` is the frame's sample aspect as
// the source states it (the container's, else the stream's). `rotation` is
// the clockwise turn, in degrees, that shows the picture upright
// (DisplayRotation). The upright picture keeps its shape in the DVD frame
// (FitPicture). A chain that follows an earlier one (`first` false)
// continues its timing instead of starting it at zero; `audioStart` is then
// where its sound begins, in samples of the frame's rate. An empty string
// means success.
std::string BuildVideoChain(FilterChain &chain, const AVFrame &frame, AVRational pixelAspect, AVRational timeBase,
                            const DvdSettings &settings, AVRational outputAspect, double rotation, bool first);
std::string BuildAudioChain(FilterChain &chain, const AVFrame &frame, const DvdSettings &settings,
                            int64_t audioStart);

// The clockwise turn in degrees, 0 to 360, the stream's display matrix asks
// for (phones record upright pictures sideways with such a matrix); 0 when
// there is none.
double DisplayRotation(const AVStream &stream);
// Whether a turn shows the picture with width and height exchanged.
bool TurnsSideways(double rotation);

// The sample aspect ratio that shows the DVD frame at 4:3 or 16:9, whichever
// is nearer to the source's display shape.
AVRational DvdSampleAspect(int width, int height, AVRational sourceAspect, const DvdSettings &settings);

// Where a picture shown `displayAspect` wide (width over height, as shown)
// lies in the DVD frame shown at `outputAspect`: the whole frame when the
// shapes agree, else the full height with black columns either side
// (narrower pictures, such as a phone's upright one) or the full width with
// black rows above and below (wider ones); never stretched. Even sizes and
// offsets, as 4:2:0 pictures need.
struct PictureArea
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};
PictureArea FitPicture(double displayAspect, const DvdSettings &settings, AVRational outputAspect);

} // namespace Encoder
