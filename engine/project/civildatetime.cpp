#include "engine/project/civildatetime.h"

#include <chrono>

namespace corvanth::engine {

CivilDateTime CivilDateTime::fromUnixUtc(std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    CivilDateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

CivilDateTime CivilDateTime::nowUtc()
{
    const auto now = std::chrono::system_clock::now();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return fromUnixUtc(secs);
}

} // namespace corvanth::engine
