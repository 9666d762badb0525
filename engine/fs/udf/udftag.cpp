#include "engine/fs/udf/udftag.h"

#include <array>

#include "engine/fs/udf/udfbytes.h"

namespace corvanth::engine::udf {

namespace {

std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        table[i] = crc;
    }
    return table;
}

} // namespace

uint16_t crcCcitt(std::span<const uint8_t> data)
{
    static const std::array<uint16_t, 256> table = makeCrcTable();
    uint16_t crc = 0;
    for (uint8_t byte : data)
        crc = uint16_t((crc << 8) ^ table[((crc >> 8) ^ byte) & 0xff]);
    return crc;
}

uint8_t tagChecksum(std::span<const uint8_t> tag)
{
    unsigned sum = 0;
    for (size_t i = 0; i < tagSize; ++i)
        if (i != 4)
            sum += tag[i];
    return uint8_t(sum);
}

void finishTag(std::span<uint8_t> desc, uint16_t ident, uint16_t version, uint32_t location,
               uint16_t serial)
{
    const size_t crcLength = desc.size() - tagSize;
    put16(desc, 0, ident);
    put16(desc, 2, version);
    put8(desc, 5, 0);
    put16(desc, 6, serial);
    put16(desc, 8, crcCcitt(desc.subspan(tagSize, crcLength)));
    put16(desc, 10, uint16_t(crcLength));
    put32(desc, 12, location);
    put8(desc, 4, tagChecksum(desc));
}

uint16_t verifyTag(std::span<const uint8_t> desc)
{
    if (desc.size() < tagSize)
        return 0;
    if (tagChecksum(desc) != desc[4])
        return 0;
    const uint16_t ident = get16(desc, 0);
    const size_t crcLength = get16(desc, 10);
    if (tagSize + crcLength <= desc.size()
        && crcCcitt(desc.subspan(tagSize, crcLength)) != get16(desc, 8))
        return 0;
    return ident;
}

uint32_t tagLocation(std::span<const uint8_t> desc) { return get32(desc, 12); }

} // namespace corvanth::engine::udf
