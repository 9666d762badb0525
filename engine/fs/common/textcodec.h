#pragma once
// Text conversions the file-system writers and readers share: UTF-8 to code
// points and back, UCS-2 big endian (Joliet), and ASCII-only upper casing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/textencoding.h"

namespace corvanth::engine::text {

// Code points of a UTF-8 string; a malformed byte gives U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s);
using engine::appendUtf8;

// UCS-2 big endian bytes; code points above U+FFFF become replacement.
std::string toUcs2be(const std::vector<char32_t> &cps, char32_t replacement = U'_');
// UTF-8 of UCS-2 (or UTF-16) big endian bytes.
std::string fromUcs2be(std::string_view bytes);

char asciiUpper(char c);

} // namespace corvanth::engine::text
