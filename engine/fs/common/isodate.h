#pragma once
// The two date encodings of the ISO 9660 family. The engine's dates are UTC
// (the programs hand it UTC): they are written with a zero offset from
// Greenwich. A date read back is turned into UTC by the offset it was
// recorded with, as other tools record local time with the zone's offset.

#include <cstdint>

#include "engine/project/civildatetime.h"

namespace corvanth::engine::iso {

// 7-byte directory record date (ECMA-119 9.1.5); years outside 1900..2155 are clamped.
void encodeRecordDate(const CivilDateTime &d, std::uint8_t *out);
// The recorded moment in UTC; an offset outside -12..+13 hours is taken as 0.
CivilDateTime decodeRecordDate(const std::uint8_t *in);

// 17-byte volume descriptor date (ECMA-119 8.4.26.1).
void encodeVolumeDate(const CivilDateTime &d, std::uint8_t *out);
// The "not specified" volume date (digits '0', offset 0).
void encodeUnsetVolumeDate(std::uint8_t *out);

} // namespace corvanth::engine::iso
