#include "engine/project/civildatetime.h"

#include <chrono>
#include <cstdint>

namespace corvanth::engine {

CivilDateTime CivilDateTime::fromUnixUtc(std::int64_t seconds)
{
    // Counted out here rather than by gmtime_r, which takes the C library's
    // time-zone lock on every call and is asked once for each file added.
    CivilDateTime d;
    constexpr std::int64_t kLimit = std::int64_t(1) << 55; // far beyond any year a date field holds
    if (seconds < -kLimit || seconds > kLimit) {
        // What gmtime_r's failure left: a zeroed broken-down time.
        d.year = 1900;
        d.month = 1;
        d.day = 0;
        return d;
    }
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    // Days since 1970-01-01 to the proleptic Gregorian calendar, in 400-year
    // eras that start on 1 March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    d.year = static_cast<std::int16_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    d.month = static_cast<std::uint8_t>(month);
    d.day = static_cast<std::uint8_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    d.hour = static_cast<std::uint8_t>(rest / 3600);
    d.minute = static_cast<std::uint8_t>(rest / 60 % 60);
    d.second = static_cast<std::uint8_t>(rest % 60);
    return d;
}

CivilDateTime CivilDateTime::nowUtc()
{
    const auto now = std::chrono::system_clock::now();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return fromUnixUtc(secs);
}

} // namespace corvanth::engine
