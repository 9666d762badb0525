#pragma once
// A calendar date and time exactly as the caller gave it: no time zone, no
// conversion anywhere in the engine. Plain value; any thread.

#include <cstdint>
#include <ctime>

namespace corvanth::engine {

struct CivilDateTime {
    int year = 1980;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const CivilDateTime &) const = default;

    // Broken-down UTC of a POSIX time (used where a date comes from the host,
    // e.g. a source file's modification time when no date was set).
    static CivilDateTime fromUnixUtc(std::int64_t seconds);
    // The host's current time, as UTC.
    static CivilDateTime nowUtc();
};

// Creation, modification and access dates of one node.
struct FileTimes {
    CivilDateTime created;
    CivilDateTime modified;
    CivilDateTime accessed;
};

} // namespace corvanth::engine
