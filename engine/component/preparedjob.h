#pragma once
// What Prepare leaves for Burn: the laid-out image, the device and where on
// its medium the session goes. Private to the component.

#include <memory>

#include "engine/component/tfoxburnersdk.h"
#include "engine/cd/cdsession.h"
#include "engine/devices/device.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/stream/sectorstream.h"

struct TFoxBurnerSDK::PreparedJob {
    std::shared_ptr<corvanth::engine::Device> device;
    std::unique_ptr<corvanth::engine::ImageBuilder> builder;
    // An image's sectors as they stand (a raw image's data track on a DVD or
    // BD), written instead of the builder's.
    std::unique_ptr<corvanth::engine::SectorStream> stream;
    corvanth::engine::WritePlan plan;
    // An audio CD instead of an image: the session, and per track the file
    // and the sectors its decoded PCM fills from the byte where the track
    // begins in it.
    corvanth::engine::cd::CdWriteJob cdJob;
    std::vector<std::string> audioFiles;
    std::vector<int64_t> audioSectors;
    std::vector<uint64_t> audioSkips;
    // A pregap from another file, per track: the file ("" for none), the
    // byte of its PCM it begins at and its sectors, which audioSectors count.
    std::vector<std::string> audioGapFiles;
    std::vector<uint64_t> audioGapSkips;
    std::vector<int64_t> audioGapSectors;
    // The start of another file a track ends with, per track: the file ("")
    // and its sectors, which audioSectors count too.
    std::vector<std::string> audioTailFiles;
    std::vector<int64_t> audioTailSectors;
};
