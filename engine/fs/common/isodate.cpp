/*
 * Converts between CivilDateTime and the two ISO 9660 date fields. The encoders clamp each part
 * into its field's range and write a zero zone offset. The record-date decoder turns a nonzero
 * offset back into UTC by way of a day count from 1970.
 */
#include "engine/fs/common/isodate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace corvanth::engine::iso {

void encodeRecordDate(const CivilDateTime &d, std::uint8_t *out)
{
    // Years are stored in one byte as an offset from 1900, e.g. 2030 becomes 130, and any year
    // before 1900 becomes 0.
    out[0] = std::uint8_t(std::clamp<int>(d.year - 1900, 0, 255));
    out[1] = std::uint8_t(std::clamp<int>(d.month, 1, 12));
    out[2] = std::uint8_t(std::clamp<int>(d.day, 1, 31));
    out[3] = std::uint8_t(std::clamp<int>(d.hour, 0, 23));
    out[4] = std::uint8_t(std::clamp<int>(d.minute, 0, 59));
    out[5] = std::uint8_t(std::clamp<int>(d.second, 0, 59));
    out[6] = 0;
}

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting months from March puts the leap day at the end of the year. E.g. 2000-03-01 gives
    // era 5, yearOfEra 0 and dayOfYear 0, so the result is 5*146097-719468 = 11017 days.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yearOfEra = unsigned(y - era * 400);
    const unsigned dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + std::int64_t(dayOfEra) - 719468;
}

} // namespace

CivilDateTime decodeRecordDate(const std::uint8_t *in)
{
    CivilDateTime d;
    d.year = 1900 + in[0];
    d.month = in[1];
    d.day = in[2];
    d.hour = in[3];
    d.minute = in[4];
    d.second = in[5];
    // Quarter hours east of Greenwich; ours are 0, and so are most.
    const int offset = static_cast<std::int8_t>(in[6]);
    // A zero offset or an impossible month or day keeps the fields as read. Otherwise an offset of
    // 4 (one hour east) subtracts 3600 seconds.
    if (offset == 0 || offset < -48 || offset > 52 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
        return d;
    const std::int64_t local = daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
    return CivilDateTime::fromUnixUtc(local - std::int64_t(offset) * 15 * 60);
}

void encodeVolumeDate(const CivilDateTime &d, std::uint8_t *out)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%02d", std::clamp<int>(d.year, 1, 9999),
                  std::clamp<int>(d.month, 1, 12), std::clamp<int>(d.day, 1, 31), std::clamp<int>(d.hour, 0, 23),
                  std::clamp<int>(d.minute, 0, 59), std::clamp<int>(d.second, 0, 59), std::clamp<int>(d.millisecond / 10, 0, 99));
    // Only the 16 digits are copied; the last byte, the zone offset, is always written as zero.
    std::memcpy(out, buf, 16);
    out[16] = 0;
}

void encodeUnsetVolumeDate(std::uint8_t *out)
{
    std::memset(out, '0', 16);
    out[16] = 0;
}

} // namespace corvanth::engine::iso
