#pragma once
// The first look at a cue sheet, before libcue parses it. libcue accepts
// garbage lines, frame numbers past 74, any index number, any ISRC, tracks
// with no FILE and indexes in the next track's file; it numbers its error
// lines across calls, knows keywords in upper case only, needs a final line
// break, and keeps neither the FILE types nor the CATALOG nor a PREGAP next
// to an INDEX 00. The screen refuses what libcue would let through, with
// the line number, and keeps what libcue drops.
// Plain functions; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/result.h"

namespace corvanth::engine::cue {

// Limits of an untrusted sheet.
inline constexpr std::size_t kMaxSheetBytes = 1 << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxFiles = 99;

enum class FileType {
    Binary,   // sectors as they lie on the disc, audio little-endian
    Motorola, // as Binary, audio big-endian
    Wave,     // WAVE, AIFF, MP3: any audio file the decoder reads; times count decoded audio
};

struct ScreenedFile {
    std::string name; // as the sheet writes it
    FileType type = FileType::Binary;
};

struct ScreenedTrack {
    int file = -1;        // index into ScreenedSheet::files
    int64_t pregap = 0;   // PREGAP, in sectors
};

struct ScreenedSheet {
    std::string text;     // the sheet as libcue wants it
    std::vector<ScreenedFile> files;
    std::vector<ScreenedTrack> tracks;
    std::string catalog;  // CATALOG, 13 digits, or empty
};

// Fails with errc::UnsupportedFormat and a text naming the line.
Result<ScreenedSheet> screenCueSheet(const std::string &text);

} // namespace corvanth::engine::cue
