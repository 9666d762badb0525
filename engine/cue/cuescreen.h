#pragma once
// The first look at a cue sheet, before libcue parses it. libcue accepts
// garbage lines, frame numbers past 74, any index number, any ISRC, tracks
// with no FILE and indexes in the next track's file; it numbers its error
// lines across calls, knows keywords in upper case only, needs a final line
// break, and keeps neither the FILE types nor the CATALOG nor a PREGAP next
// to an INDEX 00. The screen refuses what libcue would let through, with
// the line number, and keeps what libcue drops. It takes the sheet in any
// encoding its writer chose and hands libcue UTF-8 (engine/base/textencoding.h),
// with lines ending in LF, CR LF or CR alone; the indexes of a file, across
// its tracks, must come in the order of their times.
//
// A line that only carries a text (TITLE, PERFORMER, CATALOG, ISRC, an
// unknown command, ...) is skipped when it is flawed, and the sheet read
// without it: hand-written sheets and older rippers write such lines in
// every shape, and the tracks do not depend on them. What places the
// tracks (FILE, TRACK, INDEX, gaps, FLAGS) is refused when flawed.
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
    int line = 0;     // of its FILE command, from 1
};

struct ScreenedTrack {
    int file = -1;        // index into ScreenedSheet::files
    int64_t pregap = 0;   // PREGAP, in sectors
    // A track whose INDEX 00 lies in the file before its own (a ripper's
    // sheet with the gaps appended to the track before): that file, and the
    // INDEX 00's sectors into it; -1 when the track begins in its own file.
    // The track's own file then gets an INDEX 00 at its start, as its pregap
    // goes on there up to the INDEX 01.
    int gapFile = -1;
    int64_t gapStart = -1;
    int line = 0;         // of its TRACK command, from 1
};

struct ScreenedSheet {
    std::string text;     // the sheet as libcue wants it
    std::vector<ScreenedFile> files;
    std::vector<ScreenedTrack> tracks;
    std::string catalog;  // CATALOG, 13 digits, or empty
    // The lines skipped, each "Cue sheet line N: why", in sheet order; at
    // most kMaxSkippedLines of them are named.
    std::vector<std::string> skipped;
};

inline constexpr std::size_t kMaxSkippedLines = 100;

// Fails with errc::UnsupportedFormat and a text naming the line.
Result<ScreenedSheet> screenCueSheet(const std::string &text);

} // namespace corvanth::engine::cue
