#pragma once
// A calendar date and time exactly as the caller gave it: no time zone, no
// conversion anywhere in the engine. Plain value; any thread.

#include <cstdint>
#include <ctime>

namespace corvanth::engine {

// Kept small: every node of a project carries three of them.
struct CivilDateTime {
    std::int16_t year = 1980;
    std::uint8_t month = 1; // 1..12
    std::uint8_t day = 1;   // 1..31
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint16_t millisecond = 0;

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
