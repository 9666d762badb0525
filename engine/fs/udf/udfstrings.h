#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// OSTA compressed Unicode: a compression byte (8: one byte per character,
// 16: big-endian UTF-16 units) followed by the characters. File identifiers
// use the bare form; volume and file-set identifiers use fixed-size dstrings
// whose last byte holds the used length.
namespace corvanth::engine::udf {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Encodes `text` with 8-bit compression when every character fits a byte,
// 16-bit otherwise, using at most `maxBytes` bytes including the compression
// byte. Longer text is cut at a character boundary (a surrogate pair is never
// split). Empty text gives an empty result (no compression byte).
std::vector<uint8_t> encodeCompressed(std::u16string_view text, size_t maxBytes);
// The same for UTF-8 text, into `out` (its room is reused): names of a
// hundred thousand files are encoded, nearly all of them plain ASCII.
void encodeCompressedUtf8(std::string_view utf8, size_t maxBytes, std::vector<uint8_t>& out);

// Decodes a compressed Unicode string (compression byte first). Unknown
// compression ids give an empty string.
std::u16string decodeCompressed(const uint8_t* data, size_t length);

// A dstring of `fieldSize` bytes: the compressed text in the first
// fieldSize-1 bytes, its length in the last byte; an empty text is all zeros.
std::vector<uint8_t> makeDString(std::u16string_view text, size_t fieldSize);

// Reads a dstring field (length from its last byte, clamped to the field).
std::u16string readDString(const uint8_t* field, size_t fieldSize);

// The 64-byte character set "OSTA Compressed Unicode" (CS0) every UDF volume names.
std::vector<uint8_t> ostaCs0CharacterSet();

} // namespace corvanth::engine::udf
