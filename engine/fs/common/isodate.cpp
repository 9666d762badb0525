#include "engine/fs/common/isodate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace corvanth::engine::iso {

void encodeRecordDate(const CivilDateTime &d, std::uint8_t *out)
{
    out[0] = std::uint8_t(std::clamp<int>(d.year - 1900, 0, 255));
    out[1] = std::uint8_t(std::clamp<int>(d.month, 1, 12));
    out[2] = std::uint8_t(std::clamp<int>(d.day, 1, 31));
    out[3] = std::uint8_t(std::clamp<int>(d.hour, 0, 23));
    out[4] = std::uint8_t(std::clamp<int>(d.minute, 0, 59));
    out[5] = std::uint8_t(std::clamp<int>(d.second, 0, 59));
    out[6] = 0;
}

CivilDateTime decodeRecordDate(const std::uint8_t *in)
{
    CivilDateTime d;
    d.year = 1900 + in[0];
    d.month = in[1];
    d.day = in[2];
    d.hour = in[3];
    d.minute = in[4];
    d.second = in[5];
    return d;
}

void encodeVolumeDate(const CivilDateTime &d, std::uint8_t *out)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%02d", std::clamp<int>(d.year, 1, 9999),
                  std::clamp<int>(d.month, 1, 12), std::clamp<int>(d.day, 1, 31), std::clamp<int>(d.hour, 0, 23),
                  std::clamp<int>(d.minute, 0, 59), std::clamp<int>(d.second, 0, 59), std::clamp<int>(d.millisecond / 10, 0, 99));
    std::memcpy(out, buf, 16);
    out[16] = 0;
}

void encodeUnsetVolumeDate(std::uint8_t *out)
{
    std::memset(out, '0', 16);
    out[16] = 0;
}

} // namespace corvanth::engine::iso
