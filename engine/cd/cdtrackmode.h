#pragma once
// The kinds of CD track, named as cue sheets name them, with the bytes one
// sector of each kind occupies in a source file and on the virtual medium.
// Plain values; any thread.

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvanth::engine::cd {

inline constexpr std::size_t kRawSectorSize = 2352;
inline constexpr std::size_t kCookedSectorSize = 2048;
inline constexpr std::size_t kMode2SectorSize = 2336;

enum class TrackMode {
    Audio,    // AUDIO: 2352 bytes of 16-bit stereo PCM, little-endian
    Mode1,    // MODE1/2048: cooked user data; sync, header, EDC and ECC are built on writing
    Mode1Raw, // MODE1/2352: whole sectors as the source holds them
    Mode2,    // MODE2/2336: subheader and data; sync and header are built on writing
    Mode2Raw, // MODE2/2352: whole sectors, form 1 and form 2 mixed
};

// Bytes per sector in a source file (and in a cue sheet's BIN file).
std::size_t sourceSectorSize(TrackMode mode);
bool isData(TrackMode mode);
bool isMode2(TrackMode mode);

// "AUDIO", "MODE1/2048", ... as written in a cue sheet.
std::string_view cueName(TrackMode mode);
// Parses a cue sheet's mode, ignoring ASCII case; nothing for modes we do not burn.
std::optional<TrackMode> parseCueMode(std::string_view text);

} // namespace corvanth::engine::cd
