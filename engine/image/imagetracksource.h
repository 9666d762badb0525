#pragma once
// A CD track's sectors read from a source image, as the CD layer's track
// source: `sectors` sectors of `track` from `firstLba` on, in the track's
// mode. The image is shared with the other tracks of the burn, which read
// it one after another on the burn's thread.

#include <memory>

#include "engine/cd/tracksource.h"
#include "engine/image/sourceimage.h"

namespace corvanth::engine::image {

std::unique_ptr<cd::TrackSource> imageTrackSource(std::shared_ptr<SourceImage> image, const ImageTrack &track,
                                                  int64_t firstLba, int64_t sectors);

} // namespace corvanth::engine::image
