/*
 * Reads an FFmpeg-style option string into DvdSettings, and writes the standard strings that
 * reading accepts. SplitWords breaks the text into words, and ParseDvdOptions walks them as name
 * and value pairs, checking each value with ParseRate or ParseInt against DVD limits. A frame rate
 * is compared with the target only after the last word, since "-target" may come after "-r". Names
 * the loop does not know fail, and a repeated option keeps its last value.
 */
#include "mediacompiler/encoder/dvdsettings.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Encoder {

namespace {

// Splits like a shell would for this purpose: blanks separate words, and
// double quotes group a word and are removed, so the filter text reaches the
// filter graph as scale=720:576, not "scale=720:576".
std::vector<std::string> SplitWords(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        // A quote toggles grouping and marks a word as started, so a lone "" gives an empty word.
        // Blanks inside quotes stay in the word, and an unclosed quote runs to the end of the
        // text.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// "192k", "5000k", "9M" or a plain number of bits per second.
std::optional<long long> ParseRate(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    double scale = 1;
    // When no number is read, end stays at the start and the whole text becomes the suffix. So
    // "abc" fails here, and "k" parses as 0 and fails the positive check.
    const std::string suffix(end);
    if (suffix == "k" || suffix == "K")
        scale = 1000;
    else if (suffix == "M")
        scale = 1000000;
    else if (!suffix.empty())
        return std::nullopt;
    // The test !(value > 0) also rejects NaN, and the 1e12 ceiling keeps llround in range. For
    // example, "5000k" gives 5000 × 1000 = 5,000,000.
    if (!(value > 0) || value * scale > 1e12)
        return std::nullopt;
    return static_cast<long long>(std::llround(value * scale));
}

std::optional<int> ParseInt(const std::string &text)
{
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must parse as a base-10 number from 1 to 1,000,000; any trailing character
    // fails.
    if (text.empty() || *end != '\0' || value <= 0 || value > 1000000)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::string DvdOptionString(bool pal, bool resize)
{
    // Both strings pass ParseDvdOptions. "-ar 44100" is accepted and ignored, and 29.97 lies
    // within 0.01 of 30000/1001 = 29.97003.
    std::string s = pal
        ? "-b:a 192k -b:v 5000k -ac 2 -ar 44100 -r 25 -c:a mp2 -target pal-dvd -c:v mpeg2video"
        : "-b:a 192k -b:v 5000k -ac 2 -ar 44100 -r 29.97 -c:a mp2 -target ntsc-dvd -c:v mpeg2video";
    if (resize)
        s += pal ? " -vf \"scale=720:576\" -sn" : " -vf \"scale=720:480\" -sn";
    return s;
}

std::optional<DvdSettings> ParseDvdOptions(const std::string &options, std::string &error)
{
    DvdSettings s;
    std::optional<double> rate;
    const auto words = SplitWords(options);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string &name = words[i];
        // Only "-sn" takes no value. Every other name consumes the following word, so a name at
        // the end of the text is reported as having no value.
        if (name == "-sn") {
            s.dropSubtitles = true;
            continue;
        }
        if (i + 1 >= words.size()) {
            error = "Option " + name + " has no value";
            return std::nullopt;
        }
        const std::string &value = words[++i];
        auto bad = [&](const std::string &why) {
            error = "Option " + name + " " + value + ": " + why;
            return std::nullopt;
        };
        // Video must lie between 300 kbit/s and kDvdMaxRate, audio between 32 and 448 kbit/s.
        if (name == "-b:v" || name == "-b:a") {
            const auto bits = ParseRate(value);
            if (!bits)
                return bad("not a bit rate");
            if (name == "-b:v") {
                if (*bits > kDvdMaxRate || *bits < 300000)
                    return bad("outside the DVD video range");
                s.videoBitRate = *bits;
            } else {
                if (*bits > 448000 || *bits < 32000)
                    return bad("outside the DVD audio range");
                s.audioBitRate = *bits;
            }
        } else if (name == "-ac") {
            const auto n = ParseInt(value);
            // ParseInt already excludes zero and negatives, so only 1 or 2 pass.
            if (!n || *n > 2)
                return bad("DVD MPEG audio has one or two channels");
            s.audioChannels = *n;
        } else if (name == "-ar") {
            // Any valid rate is accepted and 48 kHz is written: the only
            // rate DVD-Video allows.
            if (!ParseInt(value))
                return bad("not a sample rate");
        } else if (name == "-r") {
            char *end = nullptr;
            const double fps = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(fps > 0))
                return bad("not a frame rate");
            // Kept aside because the target, and so the wanted rate, may still change in a later
            // word.
            rate = fps;
        } else if (name == "-target") {
            // A bare "dvd" counts as PAL.
            if (value == "pal-dvd" || value == "dvd")
                s.pal = true;
            else if (value == "ntsc-dvd")
                s.pal = false;
            else
                return bad("only DVD targets are written");
        } else if (name == "-c:v" || name == "-vcodec") {
            if (value != "mpeg2video")
                return bad("DVD video is MPEG-2");
        } else if (name == "-c:a" || name == "-acodec") {
            if (value != "mp2")
                return bad("the encoder writes MPEG audio (mp2)");
        } else if (name == "-vf") {
            // May be empty when given as "".
            s.videoFilter = value;
        } else {
            error = "Unknown option " + name;
            return std::nullopt;
        }
    }
    // The frame rate must be the target's own; 29.97 stands for 30000/1001.
    if (rate) {
        // Example: "-r 25 -target ntsc-dvd" wants 29.97, differs by 4.97 and fails; without "-r"
        // nothing is checked.
        const double wanted = static_cast<double>(s.rateNum()) / s.rateDen();
        if (std::fabs(*rate - wanted) > 0.01) {
            error = "Frame rate " + std::to_string(*rate) + " does not suit the DVD target";
            return std::nullopt;
        }
    }
    return s;
}

} // namespace Encoder
