#pragma once
// What a raw project holds: the image SetImageFilePath opened (read through
// device 1 while it is set), the data file SetRawDataFile opened (what Burn
// reads) and the tracks AddRawTrack declared. Private to the component.

#include <memory>
#include <vector>

#include "engine/component/tfoxburnersdk.h"
#include "engine/image/rawtracks.h"
#include "engine/image/sourceimage.h"

struct TFoxBurnerSDK::RawProject {
    std::shared_ptr<corvanth::engine::image::SourceImage> source;
    std::shared_ptr<corvanth::engine::image::SourceImage> data;
    std::vector<corvanth::engine::image::RawEntry> entries;
};
