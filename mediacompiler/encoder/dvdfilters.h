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
};

// Built from the first decoded frame, as containers sometimes state a size
// or format the decoder does not deliver. The time base is that of the
// frames' timestamps. An empty string means success.
std::string BuildVideoChain(FilterChain &chain, const AVFrame &first, AVRational timeBase,
                            const DvdSettings &settings, AVRational outputAspect);
std::string BuildAudioChain(FilterChain &chain, const AVFrame &first,
                            const DvdSettings &settings, int encoderFrameSize);

// The sample aspect ratio that shows the DVD frame at 4:3 or 16:9, whichever
// is nearer to the source's display shape.
AVRational DvdSampleAspect(int width, int height, AVRational sourceAspect, const DvdSettings &settings);

} // namespace Encoder
