// A host file's POSIX time becomes the same UTC fields the C library's
// gmtime_r gives, across leap years, centuries, before 1970 and far ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>

#include "engine/project/civildatetime.h"

using corvanth::engine::CivilDateTime;

namespace {

void expectAsGmtime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr) << seconds;
    const CivilDateTime d = CivilDateTime::fromUnixUtc(seconds);
    EXPECT_EQ(d.year, tm.tm_year + 1900) << seconds;
    EXPECT_EQ(d.month, tm.tm_mon + 1) << seconds;
    EXPECT_EQ(d.day, tm.tm_mday) << seconds;
    EXPECT_EQ(d.hour, tm.tm_hour) << seconds;
    EXPECT_EQ(d.minute, tm.tm_min) << seconds;
    EXPECT_EQ(d.second, tm.tm_sec) << seconds;
}

} // namespace

TEST(CivilDateTime, UnixTimesGiveTheFieldsOfGmtime)
{
    // The epoch and the second before it, 29 February of 2000 (a century
    // that is a leap year) and 2024, 1 March 2100 (a century that is not),
    // the last second of 1999 and the signed 32-bit limit.
    for (std::int64_t s : {0LL, -1LL, 951782400LL, 951868799LL, 1709164800LL, 4107542400LL, 946684799LL,
                           2147483647LL, -2147483648LL, -62135596800LL, 253402300799LL})
        expectAsGmtime(s);
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i)
        expectAsGmtime(std::int64_t(random() % 600000000000ULL) - 300000000000LL); // about 7500 BC to 11500 AD
}

TEST(CivilDateTime, TimesBeyondAnyCalendarGiveTheEmptyDate)
{
    for (std::int64_t s : {INT64_MAX, INT64_MIN, (std::int64_t(1) << 56)}) {
        const CivilDateTime d = CivilDateTime::fromUnixUtc(s);
        EXPECT_EQ(d.year, 1900);
        EXPECT_EQ(d.month, 1);
        EXPECT_EQ(d.day, 0);
    }
}
