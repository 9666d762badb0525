#include "engine/cd/rawsector.h"

#include <array>
#include <cstring>

#include "engine/cd/cddisc.h"

namespace corvanth::engine::cd {

namespace {

// The two parity sets of ECMA-130: `majors` code words of `minors` bytes
// each, read from the 2340 bytes after the sync with the given strides.
struct ParitySet {
    static constexpr std::size_t kMaxBytes = 2236;
    std::size_t majors = 0, minors = 0;
    // The byte offsets every code word reads, in order, so the hot loop
    // only looks them up.
    std::array<std::uint16_t, kMaxBytes> order{};

    ParitySet(std::size_t majorCount, std::size_t minorCount, std::size_t majorMult, std::size_t minorInc)
        : majors(majorCount), minors(minorCount)
    {
        const std::size_t size = majorCount * minorCount;
        std::size_t k = 0;
        for (std::size_t major = 0; major < majorCount; ++major) {
            std::size_t index = (major >> 1) * majorMult + (major & 1);
            for (std::size_t minor = 0; minor < minorCount; ++minor) {
                order[k++] = std::uint16_t(index);
                index += minorInc;
                if (index >= size)
                    index -= size;
            }
        }
    }
};

struct Tables {
    // The EDC's CRC a byte at a time, and sliced over four bytes: edc4[j][b]
    // is the CRC of byte b followed by j zero bytes.
    std::array<std::array<std::uint32_t, 256>, 4> edc4{};
    std::array<std::uint8_t, 256> gfMul2{};   // x * 2 in GF(2^8), polynomial x^8+x^4+x^3+x^2+1
    std::array<std::uint8_t, 256> gfDiv3{};   // inverse of x -> x * 3
    ParitySet p{86, 24, 2, 86};
    ParitySet q{52, 43, 86, 88};

    Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t crc = i;
            for (int b = 0; b < 8; ++b)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xD8018001u : 0u);
            edc4[0][i] = crc;
            const std::uint32_t twice = (i << 1) ^ ((i & 0x80) ? 0x11Du : 0u);
            gfMul2[i] = std::uint8_t(twice);
            gfDiv3[i ^ twice] = std::uint8_t(i);
        }
        for (std::size_t j = 1; j < 4; ++j)
            for (std::size_t i = 0; i < 256; ++i)
                edc4[j][i] = (edc4[j - 1][i] >> 8) ^ edc4[0][edc4[j - 1][i] & 0xFF];
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

std::uint8_t bcd(int v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); }

void writeSyncAndHeader(int64_t lba, std::uint8_t mode, std::uint8_t *out)
{
    out[0] = 0x00;
    std::memset(out + 1, 0xFF, 10);
    out[11] = 0x00;
    const Msf msf = msfOfLba(lba);
    out[12] = bcd(msf.minute);
    out[13] = bcd(msf.second);
    out[14] = bcd(msf.frame);
    out[15] = mode;
}

void writeEdc(const std::uint8_t *from, std::size_t size, std::uint8_t *at)
{
    const std::uint32_t edc = sectorEdc(from, size);
    at[0] = std::uint8_t(edc);
    at[1] = std::uint8_t(edc >> 8);
    at[2] = std::uint8_t(edc >> 16);
    at[3] = std::uint8_t(edc >> 24);
}

// Sync, header, the subheader twice, the data and the EDC over subheader
// and data, which a form 1 sector follows with its parity.
void writeMode2WithEdc(int64_t lba, const std::uint8_t *subheader4, const std::uint8_t *data, std::size_t size,
                       std::uint8_t *out)
{
    writeSyncAndHeader(lba, 0x02, out);
    std::memcpy(out + 16, subheader4, 4);
    std::memcpy(out + 20, subheader4, 4);
    std::memcpy(out + 24, data, size);
    writeEdc(out + 16, 8 + size, out + 24 + size);
}

// One parity set over the 2340 bytes after the sync: majors P-or-Q bytes
// followed by majors more.
void parity(const std::uint8_t *src, const ParitySet &set, std::uint8_t *dest)
{
    const Tables &t = tables();
    const std::uint16_t *index = set.order.data();
    for (std::size_t major = 0; major < set.majors; ++major) {
        std::uint8_t a = 0, b = 0;
        for (std::size_t minor = 0; minor < set.minors; ++minor) {
            const std::uint8_t v = src[*index++];
            a = t.gfMul2[a ^ v];
            b ^= v;
        }
        a = t.gfDiv3[t.gfMul2[a] ^ b];
        dest[major] = a;
        dest[major + set.majors] = a ^ b;
    }
}

// P parity over header and data, then Q parity over header, data and P.
void writeEcc(std::uint8_t *sector)
{
    parity(sector + 12, tables().p, sector + 2076);
    parity(sector + 12, tables().q, sector + 2248);
}

} // namespace

std::uint32_t sectorEdc(const std::uint8_t *data, std::size_t size)
{
    const Tables &t = tables();
    std::uint32_t edc = 0;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        edc ^= std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 | std::uint32_t(data[i + 2]) << 16
             | std::uint32_t(data[i + 3]) << 24;
        edc = t.edc4[3][edc & 0xFF] ^ t.edc4[2][edc >> 8 & 0xFF] ^ t.edc4[1][edc >> 16 & 0xFF] ^ t.edc4[0][edc >> 24];
    }
    for (; i < size; ++i)
        edc = (edc >> 8) ^ t.edc4[0][(edc ^ data[i]) & 0xFF];
    return edc;
}

void buildMode1Sector(int64_t lba, const std::uint8_t *user2048, std::uint8_t *out)
{
    std::memcpy(out + 16, user2048, 2048);
    completeMode1Sector(lba, out);
}

void completeMode1Sector(int64_t lba, std::uint8_t *out)
{
    writeSyncAndHeader(lba, 0x01, out);
    writeEdc(out, 2064, out + 2064);
    std::memset(out + 2068, 0, 8);
    writeEcc(out);
}

void buildMode2Form1Sector(int64_t lba, const std::uint8_t *subheader4, const std::uint8_t *user2048,
                           std::uint8_t *out)
{
    writeMode2WithEdc(lba, subheader4, user2048, 2048, out);
    // The header is not covered by a form 1 sector's ECC: it is computed as zeros.
    std::uint8_t header[4];
    std::memcpy(header, out + 12, 4);
    std::memset(out + 12, 0, 4);
    writeEcc(out);
    std::memcpy(out + 12, header, 4);
}

void buildMode2Form2Sector(int64_t lba, const std::uint8_t *subheader4, const std::uint8_t *user2324,
                           std::uint8_t *out)
{
    writeMode2WithEdc(lba, subheader4, user2324, 2324, out);
}

void buildMode2Sector(int64_t lba, const std::uint8_t *data2336, std::uint8_t *out)
{
    writeSyncAndHeader(lba, 0x02, out);
    std::memcpy(out + 16, data2336, 2336);
}

void buildEmptyMode1Sector(int64_t lba, std::uint8_t *out)
{
    static const std::uint8_t zeros[2048] = {};
    buildMode1Sector(lba, zeros, out);
}

} // namespace corvanth::engine::cd
