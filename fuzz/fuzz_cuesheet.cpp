// Cue sheets: the screen, libcue behind it, and the placing of tracks in
// files of made-up sizes, pregaps in the file before included.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cue/cuesheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Every named file exists; its size follows from its name, so inputs
    // reach the lengths and offsets of files both short and long.
    auto sized = [](const std::string &path, corvanth::engine::cue::FileType) -> std::int64_t {
        return std::int64_t(path.size() % 7) * 2352 * 75 + std::int64_t(path.size() % 3);
    };
    auto sheet = corvanth::engine::cue::parseCueSheet(text, "/nowhere", sized);
    if (!sheet)
        return 0;
    if (sheet->disc.sessions.size() != 1 || sheet->skipped.size() > corvanth::engine::cue::kMaxSkippedLines)
        __builtin_trap();
    // A pregap read from the file before is part of the track's source
    // pregap, never more.
    const auto &tracks = sheet->disc.sessions.front().tracks;
    for (std::size_t i = 0; i < tracks.size() && i < sheet->sources.size(); ++i)
        if (sheet->sources[i].gapSectors < 0 || sheet->sources[i].gapSectors > tracks[i].sourcePregap)
            __builtin_trap();
    return 0;
}
