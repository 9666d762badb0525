#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian field access for UDF descriptors. Every multi-byte number in
// ECMA-167 structures is little-endian; keeping the helpers in one place
// keeps the descriptor code free of shifts.
namespace corvanth::engine::udf {

inline void put8(std::span<uint8_t> b, size_t off, uint8_t v) { b[off] = v; }

inline void put16(std::span<uint8_t> b, size_t off, uint16_t v)
{
    b[off] = uint8_t(v);
    b[off + 1] = uint8_t(v >> 8);
}

inline void put32(std::span<uint8_t> b, size_t off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = uint8_t(v >> (8 * i));
}

inline void put64(std::span<uint8_t> b, size_t off, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b[off + i] = uint8_t(v >> (8 * i));
}

inline uint16_t get16(std::span<const uint8_t> b, size_t off)
{
    return uint16_t(b[off] | (b[off + 1] << 8));
}

inline uint32_t get32(std::span<const uint8_t> b, size_t off)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[off + i];
    return v;
}

inline uint64_t get64(std::span<const uint8_t> b, size_t off)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[off + i];
    return v;
}

inline void putBytes(std::span<uint8_t> b, size_t off, std::span<const uint8_t> src)
{
    for (size_t i = 0; i < src.size(); ++i)
        b[off + i] = src[i];
}

} // namespace corvanth::engine::udf
