#pragma once
// Whole 2352-byte CD sectors built from what a data track's source holds:
// the sync pattern, the header (address as BCD MSF, mode), and for MODE1 and
// MODE2 form 1 the EDC (CRC-32 of the sector) and the Reed-Solomon P and Q
// parity (ECC) that let a drive correct read errors. MODE2 form 2 carries an
// EDC but no ECC.
// Plain functions; any thread.

#include <cstddef>
#include <cstdint>

namespace corvanth::engine::cd {

// MODE1: user2048 -> out2352.
void buildMode1Sector(int64_t lba, const std::uint8_t *user2048, std::uint8_t *out2352);
// MODE1 around user data already in place at sector2352 + 16.
void completeMode1Sector(int64_t lba, std::uint8_t *sector2352);
// MODE2 form 1 with the given 4-byte subheader (stored twice): 2048 bytes of data.
void buildMode2Form1Sector(int64_t lba, const std::uint8_t *subheader4, const std::uint8_t *user2048,
                           std::uint8_t *out2352);
// MODE2 form 2: 2324 bytes of data.
void buildMode2Form2Sector(int64_t lba, const std::uint8_t *subheader4, const std::uint8_t *user2324,
                           std::uint8_t *out2352);
// MODE2 as a MODE2/2336 source holds it (subheader copies + data + EDC/ECC as
// given): only sync and header are added.
void buildMode2Sector(int64_t lba, const std::uint8_t *data2336, std::uint8_t *out2352);
// A MODE1 sector of zeros, the content of a generated data pregap or postgap.
void buildEmptyMode1Sector(int64_t lba, std::uint8_t *out2352);

// The EDC over `size` bytes as the sector stores it (little-endian at the end).
std::uint32_t sectorEdc(const std::uint8_t *data, std::size_t size);

} // namespace corvanth::engine::cd
