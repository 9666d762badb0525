#pragma once
// A source image as a medium's state, so the information calls answer an
// image's sessions and tracks as they answer a disc's: a closed CD-ROM whose
// tracks are sized as the image sizes them (index 1 to the end of the data,
// without the next track's gap). Plain function; any thread.

#include "engine/devices/mediumstate.h"
#include "engine/image/sourceimage.h"

namespace corvanth::engine::image {

MediumState mediumStateOf(const SourceImage &image);

} // namespace corvanth::engine::image
