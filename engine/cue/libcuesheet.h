#pragma once
// libcue behind a safe door. libcue keeps its parser state in globals and
// writes its complaints to stderr, so one sheet is parsed at a time and its
// stderr is caught and turned into the error's text. Only screened text
// (cuescreen.h) is handed to it, and what it gives back is checked against
// the screen: a sheet libcue half-read is refused, never guessed at.
// Plain functions; any thread (calls are serialised).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cddisc.h"
#include "engine/cue/cuescreen.h"

namespace corvanth::engine::cue {

struct ParsedTrack {
    int file = -1;                   // index into the screened files
    int line = 0;                    // of its TRACK command, from 1
    cd::TrackMode mode = cd::TrackMode::Audio;
    std::vector<int64_t> indexTimes; // [0] INDEX 00 or -1, [1] INDEX 01, [2] ...: sectors into the file
    int64_t pregap = 0;              // PREGAP (generated)
    int64_t postgap = 0;             // POSTGAP (generated)
    int gapFile = -1;                // the file before, when the INDEX 00 lies there (ScreenedTrack)
    int64_t gapStart = -1;           // that INDEX 00, sectors into gapFile
    std::string isrc;
    cd::TrackFlags flags;
    cd::CdTextEntry text;
};

struct ParsedSheet {
    std::vector<ScreenedFile> files;
    std::vector<ParsedTrack> tracks;
    std::string catalog;
    std::string cdTextFile;          // CDTEXTFILE as written, or empty
    cd::CdTextEntry discText;
    std::vector<std::string> skipped; // lines read without (ScreenedSheet)
};

// Screens the sheet and parses it with libcue. Fails with
// errc::UnsupportedFormat and a text saying what is wrong.
Result<ParsedSheet> parseCueText(const std::string &text);

} // namespace corvanth::engine::cue
