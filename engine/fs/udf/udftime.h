#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// ECMA-167 timestamps (12 bytes): a type-and-time-zone word, then year,
// month, day, hour, minute, second, centiseconds, hundreds of microseconds
// and microseconds. The engine records times as the project gives them; the
// time-zone field says which offset from UTC they carry.
namespace corvanth::engine::udf {

struct UdfTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0; // 0..999999
    // Offset from UTC in minutes (-1440..1440), or none recorded.
    int zoneMinutes = 0;
    bool hasZone = true;

    bool operator==(const UdfTime&) const = default;
};

constexpr int timestampSize = 12;

void encodeTimestamp(std::span<uint8_t> out, const UdfTime& t);
UdfTime decodeTimestamp(std::span<const uint8_t> in);

// A timestamp at byte `off` of a descriptor.
inline void putTimestamp(std::span<uint8_t> b, size_t off, const UdfTime& t)
{
    encodeTimestamp(b.subspan(off, timestampSize), t);
}

// Seconds since 1970-01-01 of the time as written (its zone ignored) and back;
// the project tree and the tests deal in these.
int64_t toUnixSeconds(const UdfTime& t);
UdfTime fromUnixSeconds(int64_t seconds, int microsecond = 0);

} // namespace corvanth::engine::udf
