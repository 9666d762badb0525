#include "engine/fs/udf/udftag.h"

#include <array>

#include "engine/fs/udf/udfbytes.h"

namespace corvanth::engine::udf {

namespace {

// Eight tables for eight bytes a step: tables[k][v] is the CRC of byte v
// followed by k zero bytes. File entries and identifiers are tagged by the
// hundred thousand, so the byte-at-a-time loop showed in image build times.
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;

CrcTables makeCrcTables()
{
    CrcTables t {};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        t[0][i] = crc;
    }
    for (size_t k = 1; k < t.size(); ++k)
        for (unsigned i = 0; i < 256; ++i)
            t[k][i] = uint16_t((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
    return t;
}

} // namespace

uint16_t crcCcitt(std::span<const uint8_t> data)
{
    static const CrcTables t = makeCrcTables();
    uint16_t crc = 0;
    const uint8_t* p = data.data();
    size_t n = data.size();
    // The running CRC folds into the first two bytes of each step.
    for (; n >= 8; p += 8, n -= 8)
        crc = uint16_t(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xff)] ^ t[5][p[2]] ^ t[4][p[3]]
                       ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    for (; n > 0; ++p, --n)
        crc = uint16_t((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xff]);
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
