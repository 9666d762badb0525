#pragma once
// The title and performer an audio file's tags give (ID3, Vorbis comments,
// FLAC, MP4 atoms, ASF, APE tags, a WAV file's INFO chunk), read with
// TagLib. Empty texts when the file has no such tag or cannot be read.
// Plain C++; any thread.

#include <string>

namespace corvanth::engine::audio {

struct AudioTags {
    std::string title;     // UTF-8
    std::string performer; // UTF-8
};

AudioTags readAudioTags(const std::string &path);

} // namespace corvanth::engine::audio
