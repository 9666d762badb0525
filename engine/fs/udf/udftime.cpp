/*
 * Converts UdfTime to and from the 12-byte ECMA-167 timestamp, and to and from seconds since 1970
 * through day counts on the proleptic Gregorian calendar. Encoding puts type 1 in the top four
 * bits of the first word and the zone as a 12-bit two's complement value below it. Decoding
 * sign-extends that value and reads noZone as no zone recorded. The Unix conversions use the
 * fields as written and ignore the zone.
 */
#include "engine/fs/udf/udftime.h"

#include "engine/fs/udf/udfbytes.h"

namespace corvanth::engine::udf {

namespace {

// Written when hasZone is false; it encodes as 0x801, which decodes back to -2047 and so to
// hasZone false with zoneMinutes 0.
constexpr int noZone = -2047;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last: 2024-02-29 is handled as year 2023, month 2.
    y -= m <= 2;
    // Rounds toward minus infinity for negative years, which plain integer division would not do.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

} // namespace

void encodeTimestamp(std::span<uint8_t> out, const UdfTime& t)
{
    const int zone = t.hasZone ? t.zoneMinutes : noZone;
    // Type 1: local time; the low 12 bits are the signed offset from UTC.
    put16(out, 0, uint16_t((1 << 12) | (uint16_t(zone) & 0x0FFF)));
    // The year field is signed 16-bit, so a negative year round-trips through decodeTimestamp.
    put16(out, 2, uint16_t(int16_t(t.year)));
    put8(out, 4, uint8_t(t.month));
    put8(out, 5, uint8_t(t.day));
    put8(out, 6, uint8_t(t.hour));
    put8(out, 7, uint8_t(t.minute));
    put8(out, 8, uint8_t(t.second));
    // Microseconds are split into three two-digit fields: 123456 becomes 12, 34 and 56.
    put8(out, 9, uint8_t(t.microsecond / 10000));
    put8(out, 10, uint8_t(t.microsecond / 100 % 100));
    put8(out, 11, uint8_t(t.microsecond % 100));
}

UdfTime decodeTimestamp(std::span<const uint8_t> in)
{
    UdfTime t;
    const uint16_t typeZone = get16(in, 0);
    int zone = typeZone & 0x0FFF;
    // Sign-extends the 12-bit zone: 0xFFF becomes -1.
    if (zone & 0x0800)
        zone -= 0x1000;
    t.hasZone = zone != noZone;
    t.zoneMinutes = t.hasZone ? zone : 0;
    t.year = int16_t(get16(in, 2));
    t.month = in[4];
    t.day = in[5];
    t.hour = in[6];
    t.minute = in[7];
    t.second = in[8];
    // Rebuilds microseconds from the three fields, the inverse of the split in encodeTimestamp.
    t.microsecond = in[9] * 10000 + in[10] * 100 + in[11];
    return t;
}

int64_t toUnixSeconds(const UdfTime& t)
{
    // Microseconds are dropped, so this round-trips with fromUnixSeconds only to the whole second.
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60
        + t.second;
}

UdfTime fromUnixSeconds(int64_t seconds, int microsecond)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Turns truncating division into floor division: -1 gives days -1 and rest 86399, which is
    // 23:59:59 on the day before the epoch.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    UdfTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    t.microsecond = microsecond;
    return t;
}

} // namespace corvanth::engine::udf
