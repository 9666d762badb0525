#pragma once
// Converts one video file to a DVD-Video MPEG-2 program stream with the
// FFmpeg libraries. Plain C++: the caller chooses the thread.
//
// The output is written beside the target under a part name the conversion
// creates for itself (it fails rather than write into another's part file)
// and renamed over the target only when complete: a failed or stopped
// conversion leaves the target as it was. The target's name is the caller's
// to own, as the media program reserves it; nothing else is deleted.
//
// A conversion fails with its reason, rather than take time and memory out
// of all proportion to the source, when the file's timing is broken (sound
// at a rate no sound has, sound or picture that jumps far ahead), and when
// it would write no picture at all.
#include "mediacompiler/encoder/dvdsettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Encoder {

struct Progress
{
    int64_t totalDuration = 0;    // microseconds of the source; 0 when unknown
    int64_t currentDuration = 0;  // microseconds converted so far
    int64_t currentSize = 0;      // bytes written so far
};

enum class Outcome { Finished, Stopped, Failed };

struct Result
{
    Outcome outcome = Outcome::Failed;
    std::string error;            // a readable reason when Failed
};

struct TranscodeJob
{
    std::string source;
    std::string target;
    DvdSettings settings;
    // Slice threads of the MPEG-2 encoder; 0 chooses one per core.
    int threads = 0;
    // Called on the converting thread after each written packet batch.
    std::function<void(const Progress &)> onProgress;
    // Polled between packets; setting it ends the conversion within a frame.
    const std::atomic<bool> *stop = nullptr;
};

Result Transcode(const TranscodeJob &job);

// A readable reason why a source cannot be converted, empty when it can be
// opened and has a video stream with a decoder.
std::string ProbeSource(const std::string &source);

} // namespace Encoder
