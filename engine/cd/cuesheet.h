#pragma once
// Cue sheets: reading one into the CD model with a source per track, and
// writing one for a disc stored as a single BIN of 2352-byte sectors.
//
// Reading takes BINARY files (any number), the modes of cdtrackmode.h,
// INDEX 00-99, PREGAP, POSTGAP, ISRC, CATALOG, FLAGS, CDTEXTFILE and the
// CD-Text commands TITLE, PERFORMER, SONGWRITER, COMPOSER, ARRANGER,
// MESSAGE (disc before the first TRACK, track after it); REM lines are
// ignored. A track's length runs to the next track's first index in the
// same file, or to the end of its file. Sheets are untrusted: size, line,
// track and index counts are bounded and every file offset is checked
// against the file's size.
// Plain functions; any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/tracksource.h"

namespace corvanth::engine::cd {

struct CueTrackSource {
    std::string file;        // resolved path
    std::uint64_t offset = 0; // byte where the track's source sectors begin (its INDEX 00 or 01)
};

struct CueSheet {
    Disc disc;                          // one session, not laid out
    std::vector<CueTrackSource> sources; // one per track
};

// Size in bytes of a file named by the sheet, or -1 when it cannot be read.
using FileSizer = std::function<std::int64_t(const std::string &path)>;

// Parses sheet text; names are resolved against `folder`. The CD-Text file,
// when named, is read and decoded unless the sheet carries texts itself.
// Fails with errc::UnsupportedFormat and a reason naming the line.
Result<CueSheet> parseCueSheet(const std::string &text, const std::string &folder, const FileSizer &sizer);
Result<CueSheet> readCueSheet(const std::string &path);

// One file-region source per track, in track order.
std::vector<std::unique_ptr<TrackSource>> cueTrackSources(const CueSheet &sheet);

// A sheet for a laid-out disc stored in `binName` from LBA 0 on, every
// sector 2352 bytes (data tracks as MODE1/2352 or MODE2/2352). cdtName, when
// not empty, is named as the CDTEXTFILE; the texts are written inline too.
std::string writeCueSheet(const Disc &disc, const std::string &binName, const std::string &cdtName);

} // namespace corvanth::engine::cd
