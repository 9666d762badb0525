#pragma once
// Cue sheets read into the CD model: one session of tracks, each with the
// file and byte where its sectors begin. libcue parses the sheet (see
// libcuesheet.h); this places every track in its file and derives lengths
// and gaps.
//
// FILE types BINARY, MOTOROLA (audio byte-swapped), and WAVE, AIFF and MP3
// (any audio file the decoder reads; its times count decoded CD audio). File names are
// resolved against the sheet's folder, with backslashes between folders as
// Windows writes them (engine/base/listedpaths.h), and without regard to case
// when the exact name is missing (sheets made on systems that ignore case). A track
// runs to the next track's first index in the same file, or to the end of
// its file (or to the next track's INDEX 00, when that lies in this file
// and the next track's INDEX 01 in the next one: the end of this file is
// then the next track's pregap, and so is the start of the next file up to
// that INDEX 01). A track whose own file begins before its first index
// holds no pregap of that start: the track before runs on into it, to this
// track's INDEX 01 (or INDEX 00), in its own mode, which must then be this
// track's. Byte offsets add up track by track in each track's own sector
// size, so a file may mix sizes. Every offset is checked against its file.
// Plain functions; any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/tracksource.h"
#include "engine/cue/cuescreen.h"
#include "engine/cue/libcuesheet.h"

namespace corvanth::engine::cue {

struct CueTrackSource {
    std::string file;          // resolved path
    FileType type = FileType::Binary;
    std::uint64_t offset = 0;  // byte where the track's source sectors begin (its INDEX 00 or 01);
                               // in a WAVE file, a byte of the decoded PCM
    // A pregap that lies at the end of the file before: its first
    // `gapSectors` source sectors come from there, from byte `gapOffset` on.
    std::string gapFile;
    FileType gapType = FileType::Binary;
    std::uint64_t gapOffset = 0;
    std::int64_t gapSectors = 0;
    // The start of the next track's file, before that track's INDEX 01,
    // when the sheet gives it no INDEX 00 there: the track runs on into it,
    // and its last `tailSectors` sectors are that file's first.
    std::string tailFile;
    FileType tailType = FileType::Binary;
    std::int64_t tailSectors = 0;
};

struct CueSheet {
    cd::Disc disc;                       // one session, not laid out
    std::vector<CueTrackSource> sources; // one per track
    std::vector<std::string> skipped;    // lines read without (ScreenedSheet)
};

// A sheet as it is written, its files found, nothing decoded or measured:
// what a program needs to list the sheet's tracks.
struct SheetOutline {
    ParsedSheet parsed;             // as libcue and the screen read it
    std::vector<std::string> paths; // parsed.files resolved against the sheet's folder
    cd::CdText text;                // the sheet's own texts, else its CD-Text file's
};
// Fails as parseCueSheet does, and for a sheet or CD-Text file that is not
// a regular file (a pipe would block the reader).
Result<SheetOutline> outlineCueSheet(const std::string &path);

// Why the first file of the outline that is missing or cannot be read
// leaves the sheet unusable, naming its FILE line; empty when all can be
// read.
std::string unreadableFile(const SheetOutline &outline);

// The bytes of a file as its tracks count them: the size of a BINARY or
// MOTOROLA file, the decoded PCM of a WAVE file; -1 when it cannot be read.
using FileSizer = std::function<std::int64_t(const std::string &path, FileType type)>;

// Parses sheet text; names are resolved against `folder`. The CD-Text file,
// when named, is read and decoded unless the sheet carries texts itself.
// Fails with errc::UnsupportedFormat and a reason.
Result<CueSheet> parseCueSheet(const std::string &text, const std::string &folder, const FileSizer &sizer);
Result<CueSheet> readCueSheet(const std::string &path);

// One source per track, in track order: file regions of BINARY files,
// byte-swapped for the audio of MOTOROLA files, decoded audio of WAVE files.
// Files are opened when first read.
std::vector<std::unique_ptr<cd::TrackSource>> cueTrackSources(const CueSheet &sheet);

// The path of a file the sheet in `folder` names: the exact name, else the
// name with slashes for its backslashes, else an existing one that differs
// in case only; the exact name when none is there.
std::string resolveSheetFile(const std::string &folder, const std::string &name);

// The files a sheet names (resolved, in order) with whether each is a
// readable file and the bytes it gives the disc, without decoding anything.
// Fails as parseCueSheet does when the sheet cannot be read.
struct SheetFile {
    std::string path;
    bool exists = false;
    // A BINARY or MOTOROLA file's size; the decoded audio an audio file's
    // container announces (0 when it cannot be opened as audio).
    std::int64_t size = 0;
    // For a file that is not simply missing (a folder, a pipe, a link loop,
    // a Windows drive letter, a name the sheet's encoding could not give):
    // why it cannot be read, naming its FILE line; empty otherwise.
    std::string fault;
};
Result<std::vector<SheetFile>> sheetFiles(const std::string &cuePath);

} // namespace corvanth::engine::cue
