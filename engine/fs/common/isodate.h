#pragma once
// The two date encodings of the ISO 9660 family. Dates are written as given,
// with a zero offset from Greenwich, and read back without any shift.

#include <cstdint>

#include "engine/project/civildatetime.h"

namespace corvanth::engine::iso {

// 7-byte directory record date (ECMA-119 9.1.5); years outside 1900..2155 are clamped.
void encodeRecordDate(const CivilDateTime &d, std::uint8_t *out);
CivilDateTime decodeRecordDate(const std::uint8_t *in);

// 17-byte volume descriptor date (ECMA-119 8.4.26.1).
void encodeVolumeDate(const CivilDateTime &d, std::uint8_t *out);
// The "not specified" volume date (digits '0', offset 0).
void encodeUnsetVolumeDate(std::uint8_t *out);

} // namespace corvanth::engine::iso
