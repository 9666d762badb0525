#pragma once
// Where a CD track's sectors come from, as a pull stream in the sector size
// of the track's mode (2352 for audio and raw tracks, 2048 for MODE1/2048,
// 2336 for MODE2/2336). A source delivers the sectors the track declares
// before index 1 (Track::sourcePregap) followed by its data (Track::length).
// One consumer thread calls read(); cancel() may come from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvanth::engine {
class SectorStream;
}

namespace corvanth::engine::cd {

class TrackSource {
public:
    virtual ~TrackSource() = default;
    // Bytes per sector of what read() delivers.
    virtual std::size_t sectorSize() const = 0;
    // Copies up to maxSectors sectors into buf; 0 at the end or on a failure
    // (then errorText() is not empty).
    virtual std::size_t read(std::uint8_t *buf, std::size_t maxSectors) = 0;
    virtual std::string errorText() const = 0;
    virtual void cancel() {}
};

// Decoded audio: 16-bit little-endian stereo PCM at 44.1 kHz, as the audio
// decoders deliver it. read() returns the bytes copied, 0 at the end; a
// failure is told by errorText().
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual std::size_t read(std::uint8_t *buf, std::size_t bytes) = 0;
    virtual std::string errorText() const = 0;
};

// An audio track from PCM: the last sector is filled up with silence, and
// PCM beyond `sectors` sectors is not read.
std::unique_ptr<TrackSource> pcmTrackSource(std::unique_ptr<PcmSource> pcm, std::int64_t sectors);

// The PCM of one file that several tracks cut into regions (an album in one
// file and its cue sheet), decoded once: the regions, read in the order of
// their tracks, share one stream, and each reads on from where the one
// before stopped. Only a region that begins before that point (the same
// file named twice) opens the stream anew. `open` gives the stream at the
// first read; it is let go of at its end, or with the last of its regions.
// Regions may be read from any thread, one at a time.
class SharedPcm;
std::shared_ptr<SharedPcm> sharedPcm(std::function<std::unique_ptr<PcmSource>()> open);

// PCM from byte `skip` of `pcm` on (a track that begins inside its file, as
// a cue sheet's second track does). PCM that ends before then fails the
// read with `tooShort`, unless the stream gave a reason of its own.
std::unique_ptr<PcmSource> pcmRegion(std::shared_ptr<SharedPcm> pcm, std::uint64_t skip, std::string tooShort);

// `sectors` sectors of `sectorSize` bytes starting at byte `offset` of a file
// (a cue sheet's BIN, a raw image). A file shorter than that fails the read,
// unless `fillLastSector` and the file ends inside the region's last sector:
// that sector is then filled up with zeros (audio cut to the sample).
std::unique_ptr<TrackSource> fileRegionSource(const std::string &path, std::uint64_t offset,
                                              std::size_t sectorSize, std::int64_t sectors,
                                              bool fillLastSector = false);

// The sectors of `first`, then those of `second` (a track whose pregap lies
// in another file than its music); both have the same sector size. A
// failure of `first` ends the track.
std::unique_ptr<TrackSource> chainedSource(std::unique_ptr<TrackSource> first, std::unique_ptr<TrackSource> second);

// A data track from the layout engine's image: 2048-byte sectors of a
// SectorStream (which the source owns and cancels with itself).
std::unique_ptr<TrackSource> dataImageSource(std::unique_ptr<SectorStream> image);

} // namespace corvanth::engine::cd
