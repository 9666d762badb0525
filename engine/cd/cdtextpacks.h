#pragma once
// CD-Text packs: 18 bytes each (type, track number, sequence number, block
// and character position, 12 text bytes, CRC-16 stored inverted). One block
// (block 0, ISO 8859-1, English) carries the texts; letters of Latin
// Extended-A become their base letter, other characters outside ISO 8859-1
// '?'. Texts of one type run on from pack to pack, each
// ended by a zero byte; a track whose text equals the previous track's is
// written as a single tab. A type whose texts are all empty is left out.
// Plain functions; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cdtext.h"

namespace corvanth::engine::cd {

using CdTextPack = std::array<std::uint8_t, 18>;

// Most packs one block can number (sequence numbers 0-255).
inline constexpr std::size_t kMaxPacksPerBlock = 256;

// CRC-16/CCITT (x^16 + x^12 + x^5 + 1, initial 0) over the first 16 bytes,
// as stored in bytes 16-17: inverted, high byte first.
std::uint16_t cdTextCrc(const std::uint8_t *pack);
bool cdTextCrcOk(const CdTextPack &pack);

// The packs of block 0, size information last. Fails with errc::UnsupportedFormat
// when the texts need more than kMaxPacksPerBlock packs or there are more
// than 99 tracks.
Result<std::vector<CdTextPack>> buildCdTextPacks(const CdText &text);

struct CdTextDecoded {
    CdText text;
    int packs = 0;      // packs read
    int badCrc = 0;     // packs skipped for a wrong CRC
};

// Decodes block 0 of a run of packs. Tolerates a 4-byte length header and a
// trailing zero byte (the pack-file form), skips packs with a bad CRC, and
// bounds every count, so any byte string is safe to pass.
CdTextDecoded parseCdTextPacks(const std::uint8_t *data, std::size_t size);

// The pack file a cue sheet's CDTEXTFILE names: the packs one after the
// other. Some writers put a 4-byte length header in front, which
// parseCdTextPacks accepts, but not every reader does.
std::vector<std::uint8_t> cdTextPackFile(const std::vector<CdTextPack> &packs);

// ISO 8859-1 <-> UTF-8 for the texts of a block. A byte of `utf8` that
// begins no well-formed sequence becomes one "?", and what follows it is
// read on its own.
std::string utf8ToLatin1(const std::string &utf8);
std::string latin1ToUtf8(const std::string &latin1);

} // namespace corvanth::engine::cd
