#pragma once
// A source image's MODE1 data track as a stream of 2048-byte sectors: the
// user data of each sector (cooked sectors as they are, whole MODE1 sectors
// without sync, header, EDC and ECC), for writing the track as a data
// session on media that hold no CD tracks (DVD, BD). Read on the consumer's
// thread; cancel() may come from any thread.

#include <memory>

#include "engine/image/sourceimage.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine::image {

// `sectors` sectors of `track` from its index 1 on; the track's mode must be
// MODE1/2048 or MODE1/2352.
std::unique_ptr<SectorStream> imageDataStream(std::shared_ptr<SourceImage> image, const ImageTrack &track,
                                              int64_t sectors);

} // namespace corvanth::engine::image
