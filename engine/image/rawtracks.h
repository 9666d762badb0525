#pragma once
// Raw-track declarations (the component's AddRawTrack) turned into a CD
// session whose sectors come from a source image.
//
// Each track number has an optional gap entry (index 0) followed by its
// data entry (index 1); numbers run 1, 2, 3, ... Entries name addresses on
// the disc, and a track's sectors are read from the image at those same
// addresses, in the image's own sector form (whatever its file stores per
// sector), so a declaration never reads the file at a position the image
// does not put the sectors. A gap's sectors come from the image where it
// holds them as the track's index 0, and are generated (silence, empty
// sectors) where it does not, as before the first track of most images.
// Each entry's Offset (the byte length of the entry before it) is kept for
// the caller's bookkeeping; the image's own layout decides where the bytes are.
//
// The image's CD-Text goes along (written with the disc-at-once methods).
//
// The session must land at the image's own addresses, since data tracks
// point into themselves by LBA: it is laid out from LBA 0 disc-at-once and
// every track's index 1 must fall where it was declared. One session only.
// Plain functions; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cdsession.h"
#include "engine/image/sourceimage.h"

namespace corvanth::engine::image {

enum class RawFormat { Audio, Mode1, Mode2Formless, Mode2Form1, Mode2Form2 };

struct RawEntry {
    int number = 0;
    int index = 1;   // 0 = the gap before the track's data, 1 = the data
    RawFormat format = RawFormat::Mode1;
    int64_t start = 0;  // LBA
    int64_t length = 0; // sectors
    int64_t offset = 0;
};

// Why this entry can never be part of a declaration (empty when it can):
// number, index, length and address ranges of any disc. How far a track
// may reach is the medium's: rawWriteJob bounds it by a CD, the disc's free
// space a data session.
std::string checkRawEntry(const RawEntry &entry);

// The session of the declared tracks, one source per track reading `image`.
// Fails with 415 (errc value from deviceerrors) for a declaration that does
// not fit the image or its own order, 145 (NotEnoughSpace) for a track past
// a CD's end, 413 for more than one session.
Result<cd::CdWriteJob> rawWriteJob(const std::vector<RawEntry> &entries, const std::shared_ptr<SourceImage> &image,
                                   cd::WriteMethod method);

// The same declaration for media that hold no CD tracks (DVD, BD): it must
// be one MODE1 data track from LBA 0 (a gap before LBA 0 is allowed and
// left out), written as a data session of its 2048-byte user data. Fails
// with 404 for any other declaration, 415 for one that does not fit the image.
struct RawDataTrack {
    ImageTrack track;
    int64_t sectors = 0;
};
Result<RawDataTrack> rawDataTrack(const std::vector<RawEntry> &entries, const std::shared_ptr<SourceImage> &image);

} // namespace corvanth::engine::image
