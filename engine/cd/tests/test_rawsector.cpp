/*
 * Checks the raw-sector builders against separate reference code: a bit-wise EDC CRC, and
 * Reed–Solomon syndromes over GF(2^8) for the P columns and Q diagonals of the parity. The Mode 1
 * cases check sync, BCD header, mode byte, user data, EDC, the zero field and parity, then flip
 * one bit to show that both EDC and parity catch it. The Mode 2 test checks the subheader copies,
 * data placement and EDC of each form, and the layout of the formless sector.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/cd/rawsector.h"

using namespace corvanth::engine::cd;

namespace {

// The checks below use the textbook forms (bit-wise CRC, syndromes over
// GF(2^8) with log tables) rather than the builder's table-driven ones, so a
// shared mistake is unlikely.
std::uint32_t bitwiseEdc(const std::uint8_t *d, std::size_t n)
{
    // Reflected CRC: shifts right one bit at a time and XORs in the constant whenever the bit
    // shifted out was 1, starting from 0 with no final inversion.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (crc >> 1) ^ 0xD8018001u : crc >> 1;
    }
    return crc;
}

// Antilog and log tables built by repeated doubling. When a value overflows eight bits it is
// reduced by XOR with 0x11D, so exp[i] is the generator to the i-th power and log inverts it.
struct Gf {
    std::array<int, 256> log{};
    std::array<std::uint8_t, 512> exp{};
    Gf()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            // exp holds each power twice, at i and at i + 255.
            exp[i] = exp[i + 255] = std::uint8_t(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
    }
    // Multiplies a by the generator raised to `power` by adding logs mod 255. Zero has no log and
    // gives 0.
    std::uint8_t mul(std::uint8_t a, int power) const { return a ? exp[(log[a] + power) % 255] : 0; }
};

// Syndromes S0 and S1 of one code word (bytes given highest power first).
bool codewordOk(const Gf &gf, const std::vector<std::uint8_t> &word)
{
    // S0 is the plain XOR of all bytes, and S1 weights byte i by the generator to the power n-1-i.
    // A word passes only when both are zero.
    std::uint8_t s0 = 0, s1 = 0;
    const int n = int(word.size());
    for (int i = 0; i < n; ++i) {
        s0 ^= word[std::size_t(i)];
        s1 ^= gf.mul(word[std::size_t(i)], n - 1 - i);
    }
    return s0 == 0 && s1 == 0;
}

// P: 86 columns of 26 bytes (24 + 2 parity); Q: 52 diagonals of 45 bytes
// (43 + 2 parity), over the 2340 bytes from the header on, in two byte planes.
bool eccOk(const std::uint8_t *sector)
{
    static const Gf gf;
    // Parity covers the 2340 bytes after the 12-byte sync, seen as 1170 16-bit words. Byte
    // 2*w+plane is one plane's byte of word w.
    const std::uint8_t *s = sector + 12;
    for (int plane = 0; plane < 2; ++plane) {
        // P column col takes word 43*row+col for rows 0..25, so rows 24 and 25 hold the P parity.
        for (int col = 0; col < 43; ++col) {
            std::vector<std::uint8_t> w;
            for (int row = 0; row < 26; ++row)
                w.push_back(s[2 * (43 * row + col) + plane]);
            if (!codewordOk(gf, w))
                return false;
        }
        // Q diagonal q steps 44 words (one row down, one column on) modulo 1118, so q=0 takes
        // words 0, 44, 88 and so on. Its two parity words sit after the 26 P rows, at 1118+q and
        // 1144+q.
        for (int q = 0; q < 26; ++q) {
            std::vector<std::uint8_t> w;
            for (int k = 0; k < 43; ++k)
                w.push_back(s[2 * ((44 * k + 43 * q) % 1118) + plane]);
            w.push_back(s[2 * (1118 + q) + plane]);
            w.push_back(s[2 * (1144 + q) + plane]);
            if (!codewordOk(gf, w))
                return false;
        }
    }
    return true;
}

// Deterministic filler that changes with both seed and index, so shifted or misplaced bytes show
// up.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::uint8_t((i * 131 + seed * 7 + (i >> 5)) & 0xFF);
    return v;
}

std::uint32_t storedEdc(const std::uint8_t *at)
{
    // The stored EDC is read little-endian.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

const std::uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

} // namespace

TEST(RawSector, Mode1CarriesSyncHeaderEdcAndEcc)
{
    struct Case {
        int64_t lba;
        std::uint8_t m, s, f; // BCD header
        unsigned seed;
    };
    // Headers are LBA+150 frames, at 75 per second, written in BCD. 16 gives 166 frames = 2 s 16
    // f, so 00:02:16. 359849 gives 359999 frames = 79 min 59 s 74 f.
    const Case cases[] = {{0, 0x00, 0x02, 0x00, 1}, {16, 0x00, 0x02, 0x16, 2}, {-150, 0x00, 0x00, 0x00, 3},
                          {359849, 0x79, 0x59, 0x74, 4}};
    for (const Case &c : cases) {
        const auto user = pattern(2048, c.seed);
        std::uint8_t sector[2352];
        buildMode1Sector(c.lba, user.data(), sector);
        EXPECT_EQ(std::memcmp(sector, kSync, 12), 0) << c.lba;
        EXPECT_EQ(sector[12], c.m) << c.lba;
        EXPECT_EQ(sector[13], c.s) << c.lba;
        EXPECT_EQ(sector[14], c.f) << c.lba;
        EXPECT_EQ(sector[15], 1);
        EXPECT_EQ(std::memcmp(sector + 16, user.data(), 2048), 0);
        EXPECT_EQ(storedEdc(sector + 2064), bitwiseEdc(sector, 2064)) << c.lba;
        EXPECT_EQ(bitwiseEdc(sector, 2068), 0u) << c.lba; // the CRC residue over data + EDC
        // Bytes 2068..2075 are a zero field in Mode 1.
        for (int i = 2068; i < 2076; ++i)
            EXPECT_EQ(sector[i], 0) << i;
        EXPECT_TRUE(eccOk(sector)) << c.lba;

        sector[100] ^= 0x01; // one flipped bit must break both
        EXPECT_FALSE(eccOk(sector));
        EXPECT_NE(storedEdc(sector + 2064), bitwiseEdc(sector, 2064));
    }
}

TEST(RawSector, Mode2FormsKeepTheirSubheaderAndChecks)
{
    const std::uint8_t subheader[4] = {0, 0, 0x08, 0};
    const auto user = pattern(2324, 9);
    std::uint8_t sector[2352];

    buildMode2Form1Sector(1000, subheader, user.data(), sector);
    EXPECT_EQ(sector[15], 2);
    EXPECT_EQ(std::memcmp(sector + 16, subheader, 4), 0);
    EXPECT_EQ(std::memcmp(sector + 20, subheader, 4), 0);
    EXPECT_EQ(std::memcmp(sector + 24, user.data(), 2048), 0);
    // Form 1 EDC covers both subheader copies and the data, bytes 16..2071, and is stored at 2072.
    EXPECT_EQ(storedEdc(sector + 2072), bitwiseEdc(sector + 16, 2056));
    // Form 1 parity treats the header as zeros, so a copy with a zeroed header checks out.
    std::uint8_t zeroed[2352];
    std::memcpy(zeroed, sector, 2352);
    std::memset(zeroed + 12, 0, 4);
    EXPECT_TRUE(eccOk(zeroed));
    // With the real LBA-1000 header in place, the same parity fails.
    EXPECT_FALSE(eccOk(sector));

    const std::uint8_t form2[4] = {0, 0, 0x20, 0};
    buildMode2Form2Sector(1000, form2, user.data(), sector);
    EXPECT_EQ(std::memcmp(sector + 24, user.data(), 2324), 0);
    // Form 2 holds 2324 data bytes, and its EDC over bytes 16..2347 is stored at 2348. The test
    // checks no parity here.
    EXPECT_EQ(storedEdc(sector + 2348), bitwiseEdc(sector + 16, 2332));

    const auto formless = pattern(2336, 5);
    buildMode2Sector(75, formless.data(), sector);
    // LBA 75 plus 150 is 225 frames, exactly 3 s, so the seconds byte is 0x03.
    EXPECT_EQ(sector[13], 0x03);
    EXPECT_EQ(std::memcmp(sector + 16, formless.data(), 2336), 0);
}
