#pragma once
// One CD as drives see it: sessions of tracks, each track with its mode,
// pregap (index 0), data (index 1 and further indexes), postgap, ISRC and
// control flags, and the disc's catalogue number (MCN) and CD-Text.
//
// Addresses are LBAs: LBA 0 is MSF 00:02:00, where the first track's index 1
// starts on a disc without a hidden pregap. The first track of a disc always
// owns the 150 sectors before LBA 0 (MSF 00:00:00 to 00:01:74) as the start of
// its pregap; layout() places them there instead of every caller adding 150.
// Sectors at negative LBAs are never stored on a medium: they read as silence
// (audio) or as empty sectors of the track's mode.
// Plain values; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cd/cdtext.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::cd {

inline constexpr int64_t kLeadInPregap = 150;  // sectors before LBA 0
inline constexpr int64_t kFramesPerSecond = 75; // sectors per second
inline constexpr int kMaxTracks = 99;

enum class WriteMethod {
    TAO,   // track at once: every track gets a generated 2-second pregap
    DAO,   // disc at once: pregaps as given, CD-Text in the lead-in
    DAO96, // disc at once with raw P-W subchannel: as DAO
};

struct TrackFlags {
    bool copyPermitted = false;
    bool preEmphasis = false;
    bool fourChannel = false;

    bool operator==(const TrackFlags &) const = default;
};

struct Track {
    TrackMode mode = TrackMode::Audio;
    // Sectors of index 0. For the disc's first track layout() raises it to at
    // least kLeadInPregap.
    int64_t pregap = 0;
    // Sectors the track's source holds before index 1 (a cue sheet's INDEX 00).
    // The last min(pregap, sourcePregap) sectors of the pregap come from there,
    // the rest is generated silence or empty sectors; source sectors that do
    // not fit the pregap (a track-at-once write) are skipped.
    int64_t sourcePregap = 0;
    int64_t length = 0;                // sectors from index 1 to the end of the data
    int64_t postgap = 0;               // generated sectors after the data
    std::vector<int64_t> indexes;      // index 2, 3, ...: sectors after index 1, ascending
    std::string isrc;                  // 12 characters or empty
    TrackFlags flags;

    // Filled by Disc::layout().
    int number = 0;
    int64_t start = 0;                 // LBA of index 1

    int64_t pregapStart() const { return start - pregap; }
    int64_t end() const { return start + length + postgap; } // first LBA after the track
    bool operator==(const Track &) const = default;
};

struct Session {
    std::vector<Track> tracks;

    int64_t start() const { return tracks.empty() ? 0 : tracks.front().pregapStart(); }
    int64_t end() const { return tracks.empty() ? 0 : tracks.back().end(); }
    bool operator==(const Session &) const = default;
};

struct Disc {
    std::string mcn;                   // 13 digits or empty
    std::vector<Session> sessions;
    CdText text;

    // Numbers the tracks from firstTrack and gives every track its address.
    // The first session starts at -kLeadInPregap when firstLba is 0, else at
    // firstLba (a session appended to a disc).
    void layout(int64_t firstLba = 0, int firstTrack = 1);
    // Why this disc cannot be recorded (empty when it can): track count, modes
    // of a session, index order, ISRC and MCN syntax, CD-Text size.
    std::string validate() const;

    int trackCount() const;
    const Track *track(int number) const;
    // Sectors from the first stored LBA (0 or the first session's start) to the end.
    int64_t storedSectors() const;
    // Applies what a write method does to the pregaps.
    void applyWriteMethod(WriteMethod method);
    bool operator==(const Disc &) const = default;
};

// MSF of an LBA as addresses on the disc count it (LBA 0 = 00:02:00).
struct Msf {
    int minute = 0, second = 0, frame = 0;
};
Msf msfOfLba(int64_t lba);
// "mm:ss:ff" of a sector count (cue sheet INDEX and PREGAP times).
std::string framesToText(int64_t frames);
// Parses "mm:ss:ff"; -1 when malformed or out of range.
int64_t textToFrames(const std::string &text);

bool validIsrc(const std::string &isrc);
bool validMcn(const std::string &mcn);

} // namespace corvanth::engine::cd
