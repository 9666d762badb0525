#pragma once
// The text of a file written on any system, as UTF-8: playlists and cue
// sheets come from Windows rippers, old Macs and today's tools alike, and
// say nothing of their encoding but a byte-order mark, if that.
// Plain functions; any thread.

#include <string>
#include <string_view>

namespace corvanth::engine {

// Whether the bytes are UTF-8 as written by the book (no overlong forms,
// no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view bytes);

// The character whose well-formed UTF-8 sequence begins at byte `at`, and
// the sequence's length; length 0 where none begins there.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Char utf8CharAt(std::string_view bytes, std::size_t at);

// Appends the code point as UTF-8.
void appendUtf8(std::string &out, char32_t c);

// The text as UTF-8, decided by a byte-order mark (UTF-8, UTF-16 LE or BE;
// the mark is dropped); without one, the bytes themselves when they are
// valid UTF-8, else read in the locale's 8-bit encoding, and in
// Windows-1252 when that is UTF-8 (which these bytes cannot be) or cannot
// read them. With `undeclaredIsUtf8` a text without a mark is UTF-8 whatever
// it holds: what is not becomes U+FFFD.
std::string textAsUtf8(std::string_view bytes, bool undeclaredIsUtf8 = false);

} // namespace corvanth::engine
