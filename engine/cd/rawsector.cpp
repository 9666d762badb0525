#include "engine/cd/rawsector.h"

#include <array>
#include <cstring>

#include "engine/cd/cddisc.h"

namespace corvanth::engine::cd {

namespace {

struct Tables {
    // The EDC's CRC a byte at a time, and sliced over eight bytes: edc[j][b]
    // is the CRC of byte b followed by j zero bytes.
    std::array<std::array<std::uint32_t, 256>, 8> edc{};
    std::array<std::uint8_t, 256> gfDiv3{};   // inverse of x -> x * 3 in GF(2^8)

    Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t crc = i;
            for (int b = 0; b < 8; ++b)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xD8018001u : 0u);
            edc[0][i] = crc;
            const std::uint32_t twice = (i << 1) ^ ((i & 0x80) ? 0x11Du : 0u);
            gfDiv3[i ^ twice] = std::uint8_t(i);
        }
        for (std::size_t j = 1; j < edc.size(); ++j)
            for (std::size_t i = 0; i < 256; ++i)
                edc[j][i] = (edc[j - 1][i] >> 8) ^ edc[0][edc[j - 1][i] & 0xFF];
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

// x * 2 in GF(2^8) with the polynomial x^8+x^4+x^3+x^2+1, as arithmetic
// rather than a table so that the compiler can do many bytes at once.
inline std::uint8_t times2(std::uint8_t x) { return std::uint8_t((x << 1) ^ (-(x >> 7) & 0x1D)); }

// The parity of `Words` code words side by side: rows[k][w] is byte k of
// word w. The words of a set are independent, so they are taken a row at a
// time across all of them; one word at a time, every step waited for the
// one before. `Lanes` rounds Words up to whole vectors; the lanes beyond
// Words are computed and dropped.
template <std::size_t Words, std::size_t Lanes, std::size_t Rows>
void parityOfRows(const std::uint8_t (&rows)[Rows][Lanes], std::uint8_t *dest)
{
    std::uint8_t a[Lanes] = {}, b[Lanes] = {};
    for (std::size_t k = 0; k < Rows; ++k)
        for (std::size_t w = 0; w < Lanes; ++w) {
            const std::uint8_t v = rows[k][w];
            a[w] = times2(std::uint8_t(a[w] ^ v));
            b[w] ^= v;
        }
    const Tables &t = tables();
    for (std::size_t w = 0; w < Words; ++w) {
        const std::uint8_t p = t.gfDiv3[times2(a[w]) ^ b[w]];
        dest[w] = p;
        dest[w + Words] = p ^ b[w];
    }
}

// P parity over header and data, then Q parity over header, data and P.
// The 2340 bytes after the sync are 1170 byte pairs, 43 to a row, each pair
// the same position in two interleaved byte planes.
void writeEcc(std::uint8_t *sector)
{
    const std::uint8_t *s = sector + 12;
    // P: word w (column w / 2 of plane w % 2) takes byte w of each of the
    // first 24 rows of 86 bytes.
    {
        std::uint8_t rows[24][96] = {};
        for (std::size_t k = 0; k < 24; ++k)
            std::memcpy(rows[k], s + 86 * k, 86);
        parityOfRows<86, 96>(rows, sector + 2076);
    }
    // Q: word w (diagonal w / 2 of plane w % 2) takes, as its byte k, the
    // pair in column k of row (w / 2 + k) mod 26.
    {
        std::uint8_t rows[43][64] = {};
        for (std::size_t k = 0; k < 43; ++k) {
            const std::uint8_t *column = s + 2 * k;
            std::size_t row = k % 26;
            for (std::size_t d = 0; d < 26; ++d) {
                std::memcpy(&rows[k][2 * d], column + 86 * row, 2);
                row = row == 25 ? 0 : row + 1;
            }
        }
        parityOfRows<52, 64>(rows, sector + 2248);
    }
}

} // namespace

std::uint32_t sectorEdc(const std::uint8_t *data, std::size_t size)
{
    const Tables &t = tables();
    std::uint32_t edc = 0;
    std::size_t i = 0;
    const auto word = [&](std::size_t at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16
             | std::uint32_t(data[at + 3]) << 24;
    };
    for (; i + 8 <= size; i += 8) {
        const std::uint32_t lo = edc ^ word(i), hi = word(i + 4);
        edc = t.edc[7][lo & 0xFF] ^ t.edc[6][lo >> 8 & 0xFF] ^ t.edc[5][lo >> 16 & 0xFF] ^ t.edc[4][lo >> 24]
            ^ t.edc[3][hi & 0xFF] ^ t.edc[2][hi >> 8 & 0xFF] ^ t.edc[1][hi >> 16 & 0xFF] ^ t.edc[0][hi >> 24];
    }
    for (; i < size; ++i)
        edc = (edc >> 8) ^ t.edc[0][(edc ^ data[i]) & 0xFF];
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
