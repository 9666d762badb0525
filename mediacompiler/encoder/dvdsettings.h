#pragma once
// What a DVD-Video conversion is asked to produce, read from an FFmpeg-style
// option string ("-b:v 5000k -target pal-dvd -vf \"scale=720:576\" -sn").
//
// Only settings a DVD-Video stream can carry are accepted. The audio rate is
// always 48 kHz, whatever "-ar" says, because DVD-Video allows no other rate
// for MPEG audio; the frame size and rate always follow the target standard.
#include <optional>
#include <string>

namespace Encoder {

struct DvdSettings
{
    bool pal = true;                 // 720x576 at 25 fps; else 720x480 at 30000/1001
    long long videoBitRate = 5000000;
    long long audioBitRate = 192000;
    int audioChannels = 2;
    std::string videoFilter;         // the "-vf" text, quotes removed; may be empty
    bool dropSubtitles = false;

    int width() const { return 720; }
    int height() const { return pal ? 576 : 480; }
    int rateNum() const { return pal ? 25 : 30000; }
    int rateDen() const { return pal ? 1 : 1001; }
    int gopSize() const { return pal ? 15 : 18; }
};

// The DVD limits every stream must keep.
inline constexpr long long kDvdMaxRate = 9000000;
inline constexpr int kDvdBufferSize = 1835008;   // 224 KiB VBV buffer, in bits
inline constexpr int kDvdMuxRate = 10080000;
inline constexpr int kDvdPackSize = 2048;
inline constexpr int kDvdAudioRate = 48000;

// The option string the media program hands the encoder for a standard,
// with or without resizing to the DVD frame.
std::string DvdOptionString(bool pal, bool resize);

// Parses an option string; on failure returns nothing and sets error to a
// text naming the offending option.
std::optional<DvdSettings> ParseDvdOptions(const std::string &options, std::string &error);

} // namespace Encoder
