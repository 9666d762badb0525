#pragma once
// A disc image read as the CD it holds: its sessions, its tracks (mode,
// where they lie on the disc, where their sectors lie in the file) and their
// sectors. One reader per image format implements it; openSourceImage picks
// the reader. Images are untrusted: a reader bounds every count and length it
// reads, checks every track against the file's size and refuses what does not
// add up, so a burn never writes garbage.
//
// Addresses are LBAs as on the disc (LBA 0 = MSF 00:02:00). A reader gives
// each track the CD layer's mode its sectors are delivered in (a file that
// stores subchannel data or cooked MODE2 form 1 sectors is converted on
// reading), so a track read here is a track the CD layer can write.
//
// Threads: opened on any thread; one thread at a time reads an image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cdtext.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::image {

inline constexpr int kMaxTracks = 99;
inline constexpr int kMaxSessions = 99;
// The most sectors an image's address or length may reach: far beyond any
// disc (a CD ends near 450,000, a BD of four layers near 64 million), small
// enough that no sum of them overflows.
inline constexpr int64_t kMaxImageSectors = int64_t(1) << 32;

struct ImageTrack {
    int number = 0;              // 1..99, ascending over the image
    int session = 1;             // 1..99
    cd::TrackMode mode = cd::TrackMode::Mode1; // what readSectors delivers
    std::size_t fileSectorSize = 0;            // bytes one sector takes in its file
    int64_t start = 0;           // LBA of index 1
    int64_t length = 0;          // sectors from index 1 to the end of its data
    int64_t pregap = 0;          // sectors before index 1 the image holds (index 0)
    std::uint64_t offset = 0;    // byte in the file of the first held sector (pregap's start)

    int64_t heldStart() const { return start - pregap; }
    int64_t end() const { return start + length; }
};

struct ImageSession {
    int number = 0;
    std::vector<ImageTrack> tracks;
};

class SourceImage {
public:
    virtual ~SourceImage() = default;

    // "NRG", "CloneCD", "IMG", ...: named in texts about the image.
    virtual std::string formatName() const = 0;
    const std::vector<ImageSession> &sessions() const { return m_sessions; }
    // The image's CD-Text, empty when it has none.
    const cd::CdText &cdText() const { return m_cdText; }
    // Every track of every session, in disc order.
    std::vector<ImageTrack> tracks() const;
    // The track whose held sectors (pregap and data) include lba, or null.
    const ImageTrack *trackHolding(int64_t lba) const;

    // Copies `count` sectors of `track` beginning at `lba` (within its held
    // sectors) into out, cd::sourceSectorSize(track.mode) bytes each.
    // Fails with errc::ReadFailed when the file cannot be read, with
    // errc::UnsupportedFormat for data it cannot decode.
    virtual Result<void> readSectors(const ImageTrack &track, int64_t lba, std::size_t count, std::uint8_t *out) = 0;

protected:
    std::vector<ImageSession> m_sessions;
    cd::CdText m_cdText;
};

// A reader's answer: the image, a null pointer when the file is not in its
// format (the next reader is asked), or an error when it is but cannot be
// read (truncated, inconsistent, a companion file missing).
using OpenResult = Result<std::unique_ptr<SourceImage>>;

// Asks every reader in turn: DMG (trailer), NRG (footer), CloneCD (.ccd
// beside the file), then the plain dump. Errors: errc::ReadFailed for a missing or unreadable
// file, errc::UnsupportedFormat with the reason for anything else.
OpenResult openSourceImage(const std::string &path);

// Why these sessions cannot be an image of a file of fileSize bytes, or
// empty: numbering, ascending non-overlapping addresses, lengths, and every
// track's held sectors inside the file. Readers call it before they answer.
std::string checkImageLayout(const std::vector<ImageSession> &sessions, std::uint64_t fileSize);

} // namespace corvanth::engine::image
