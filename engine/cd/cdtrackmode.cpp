/*
 * Maps each TrackMode to its cue sheet name and its source sector size through the one table
 * kModes, which every lookup scans, from mode to row or from name to mode.
 */
#include "engine/cd/cdtrackmode.h"

#include <array>

namespace corvanth::engine::cd {

namespace {

struct ModeRow {
    TrackMode mode;
    std::string_view cue;
    std::size_t sourceSize;
};

constexpr std::array<ModeRow, 5> kModes{{
    {TrackMode::Audio, "AUDIO", kRawSectorSize},
    {TrackMode::Mode1, "MODE1/2048", kCookedSectorSize},
    {TrackMode::Mode1Raw, "MODE1/2352", kRawSectorSize},
    {TrackMode::Mode2, "MODE2/2336", kMode2SectorSize},
    {TrackMode::Mode2Raw, "MODE2/2352", kRawSectorSize},
}};

// Falls back to the Audio row for a value absent from kModes, so callers always get a name and a
// size.
const ModeRow &row(TrackMode mode)
{
    for (const ModeRow &r : kModes)
        if (r.mode == mode)
            return r;
    return kModes[0];
}

// Folds only ASCII a-z to upper case; other bytes must match exactly, so "mode1/2048" matches
// "MODE1/2048".
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::size_t sourceSectorSize(TrackMode mode) { return row(mode).sourceSize; }
bool isData(TrackMode mode) { return mode != TrackMode::Audio; }
bool isMode2(TrackMode mode) { return mode == TrackMode::Mode2 || mode == TrackMode::Mode2Raw; }
std::string_view cueName(TrackMode mode) { return row(mode).cue; }

// Returns the mode of the first matching row, so only the five names in kModes parse.
std::optional<TrackMode> parseCueMode(std::string_view text)
{
    for (const ModeRow &r : kModes)
        if (equalsIgnoringCase(text, r.cue))
            return r.mode;
    return std::nullopt;
}

} // namespace corvanth::engine::cd
