#pragma once
// Sector contents for image fixtures and benchmarks that depend on their
// address, so a sector read from the wrong place shows. No test framework.

#include <cstdint>
#include <vector>

namespace corvanth::engine::image::test {

using Bytes = std::vector<std::uint8_t>;

// One sector of `size` bytes whose content follows from lba and seed.
inline Bytes sectorOf(int64_t lba, std::size_t size, int seed = 1)
{
    Bytes s(size);
    for (std::size_t i = 0; i < size; ++i)
        s[i] = std::uint8_t((std::uint64_t(lba + 1000) * 7 + i * 13 + std::uint64_t(seed) * 31 + i / 97) & 0xFF);
    return s;
}

inline void append(Bytes &to, const Bytes &more) { to.insert(to.end(), more.begin(), more.end()); }

// `count` sectors from lba on.
inline Bytes sectorsOf(int64_t lba, int64_t count, std::size_t size, int seed = 1)
{
    Bytes out;
    for (int64_t i = 0; i < count; ++i)
        append(out, sectorOf(lba + i, size, seed));
    return out;
}

inline void putBe(Bytes &b, std::uint64_t v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace corvanth::engine::image::test
