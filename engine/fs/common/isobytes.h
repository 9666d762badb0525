#pragma once
// Byte-level field encoders and decoders shared by the ISO 9660 family
// (ISO 9660, Joliet, El Torito): both-byte-order numbers and padded texts.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace corvanth::engine::iso {

inline void put16le(std::uint8_t *p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void put16be(std::uint8_t *p, std::uint16_t v)
{
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void put32le(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
inline void put32be(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * (3 - i)));
}
// "Both byte orders" fields (ECMA-119 7.2.3 and 7.3.3).
inline void put16both(std::uint8_t *p, std::uint16_t v)
{
    put16le(p, v);
    put16be(p + 2, v);
}
inline void put32both(std::uint8_t *p, std::uint32_t v)
{
    put32le(p, v);
    put32be(p + 4, v);
}

inline std::uint16_t get16le(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t get32le(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Copies text into a field of len bytes, cut or padded with pad.
inline void putText(std::uint8_t *p, std::size_t len, std::string_view text, char pad = ' ')
{
    const std::size_t n = text.size() < len ? text.size() : len;
    std::memcpy(p, text.data(), n);
    std::memset(p + n, pad, len - n);
}

// A field's text without trailing spaces and NULs.
inline std::string getText(const std::uint8_t *p, std::size_t len)
{
    std::string s(reinterpret_cast<const char *>(p), len);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

} // namespace corvanth::engine::iso
