#include "engine/cd/rawsector.h"

#include <array>
#include <cstring>

#include "engine/cd/cddisc.h"

namespace corvanth::engine::cd {

namespace {

struct Tables {
    std::array<std::uint32_t, 256> edc{};
    std::array<std::uint8_t, 256> gfMul2{};   // x * 2 in GF(2^8), polynomial x^8+x^4+x^3+x^2+1
    std::array<std::uint8_t, 256> gfDiv3{};   // inverse of x -> x * 3

    Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t crc = i;
            for (int b = 0; b < 8; ++b)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xD8018001u : 0u);
            edc[i] = crc;
            const std::uint32_t twice = (i << 1) ^ ((i & 0x80) ? 0x11Du : 0u);
            gfMul2[i] = std::uint8_t(twice);
            gfDiv3[i ^ twice] = std::uint8_t(i);
        }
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

// One of the two parity sets: majorCount code words of minorCount bytes each,
// read from the 2340 bytes after the sync with the given strides; writes
// majorCount P-or-Q bytes followed by majorCount more.
void parity(const std::uint8_t *src, std::size_t majorCount, std::size_t minorCount, std::size_t majorMult,
            std::size_t minorInc, std::uint8_t *dest)
{
    const Tables &t = tables();
    const std::size_t size = majorCount * minorCount;
    for (std::size_t major = 0; major < majorCount; ++major) {
        std::size_t index = (major >> 1) * majorMult + (major & 1);
        std::uint8_t a = 0, b = 0;
        for (std::size_t minor = 0; minor < minorCount; ++minor) {
            const std::uint8_t v = src[index];
            index += minorInc;
            if (index >= size)
                index -= size;
            a ^= v;
            b ^= v;
            a = t.gfMul2[a];
        }
        a = t.gfDiv3[t.gfMul2[a] ^ b];
        dest[major] = a;
        dest[major + majorCount] = a ^ b;
    }
}

// P parity over header and data, then Q parity over header, data and P.
void writeEcc(std::uint8_t *sector)
{
    parity(sector + 12, 86, 24, 2, 86, sector + 2076);
    parity(sector + 12, 52, 43, 86, 88, sector + 2248);
}

} // namespace

std::uint32_t sectorEdc(const std::uint8_t *data, std::size_t size)
{
    const Tables &t = tables();
    std::uint32_t edc = 0;
    for (std::size_t i = 0; i < size; ++i)
        edc = (edc >> 8) ^ t.edc[(edc ^ data[i]) & 0xFF];
    return edc;
}

void buildMode1Sector(int64_t lba, const std::uint8_t *user2048, std::uint8_t *out)
{
    writeSyncAndHeader(lba, 0x01, out);
    std::memcpy(out + 16, user2048, 2048);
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
