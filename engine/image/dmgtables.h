#pragma once
// The tables of a UDIF disc image (.dmg): the 512-byte "koly" trailer at
// the end of the file, the XML property list it points at, and in it the
// "blkx" array whose "mish" blocks say, chunk by chunk, where each run of
// 512-byte sectors of the disc lies in the file and how it is stored.
// Everything is big-endian and untrusted: counts and lengths are bounded,
// the chunks must cover the disc without overlapping and lie in the file.
// Plain functions; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/result.h"

namespace corvanth::engine::image {

inline constexpr std::size_t kDmgTrailerSize = 512;
inline constexpr std::uint64_t kDmgSectorSize = 512;
// A compressed chunk is decoded whole; larger ones are refused.
inline constexpr std::uint64_t kDmgMaxChunkBytes = std::uint64_t(64) << 20;

enum class DmgChunkKind { Zero, Raw, Ignore, Zlib, Bzip2 };

struct DmgChunk {
    DmgChunkKind kind = DmgChunkKind::Zero;
    std::uint64_t sector = 0;  // first 512-byte sector of the disc it holds
    std::uint64_t sectors = 0; // how many
    std::uint64_t offset = 0;  // its bytes in the file
    std::uint64_t length = 0;
};

struct DmgTables {
    std::uint64_t sectors = 0;     // 512-byte sectors of the disc
    std::vector<DmgChunk> chunks;  // ascending, covering [0, sectors)
};

// The trailer's "koly" mark at the end of the file: whether this is a DMG
// at all (no error: the next reader is asked).
bool hasDmgTrailer(const std::uint8_t (&trailer)[kDmgTrailerSize]);

// Reads the tables from the trailer and the property list (the bytes the
// trailer's XML offset and length name) of a file of fileSize bytes. Fails
// with errc::UnsupportedFormat and the reason: a compression it does not
// read (ADC, LZFSE, LZMA) by name, a table that does not add up, a
// truncated file.
struct DmgXmlPlace {
    std::uint64_t offset = 0, length = 0;
};
Result<DmgXmlPlace> dmgXmlPlace(const std::uint8_t (&trailer)[kDmgTrailerSize], std::uint64_t fileSize);
Result<DmgTables> parseDmgTables(const std::uint8_t (&trailer)[kDmgTrailerSize], const std::string &plist,
                                 std::uint64_t fileSize);

} // namespace corvanth::engine::image
