// Texts of lists and sheets decoded as their writers meant them: a mark
// decides, else UTF-8 when the bytes are UTF-8 by the book, else 8-bit.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/textencoding.h"

using namespace corvanth::engine;

// Each case gives input bytes, whether text without a mark is taken as UTF-8, and the expected
// UTF-8.
TEST(TextEncoding, MarkThenUtf8ThenEightBit)
{
    using namespace std::string_literals;
    const struct {
        const char *what;
        // std::string values built with the s suffix keep the zero bytes of the UTF-16 inputs,
        // which a plain char pointer would cut off.
        std::string bytes;
        bool undeclaredIsUtf8;
        std::string utf8;
    } cases[] = {
        {"UTF-8 as it is", "Caf\xC3\xA9", false, "Caf\xC3\xA9"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a\xC3\xA9", false, "a\xC3\xA9"},
        {"UTF-16LE, a letter past the BMP", "\xFF\xFE" "a\0\x3C\xD8\xB5\xDF"s, false, "a\xF0\x9F\x8E\xB5"},
        {"UTF-16BE", "\xFE\xFF\0C\0\xE9"s, false, "C\xC3\xA9"},
        {"UTF-16, a lone surrogate and a cut unit", "\xFF\xFE\x3D\xD8" "a\0b"s, false, "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
        {"ISO 8859-1", "Caf\xE9 Cr\xE8me", false, "Caf\xC3\xA9 Cr\xC3\xA8me"},
        {"Windows-1252 signs", "\x80\x93\xFF", false, "\xE2\x82\xAC\xE2\x80\x9C\xC3\xBF"},
        {"an overlong form is no UTF-8", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
        {"a surrogate in UTF-8 is no UTF-8", "\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"UTF-8 by decree", "Caf\xE9!", true, "Caf\xEF\xBF\xBD!"},
    };
    // The case label is printed with any failure, so a mismatch names its case.
    for (const auto &c : cases)
        EXPECT_EQ(textAsUtf8(c.bytes, c.undeclaredIsUtf8), c.utf8) << c.what;
    // The bounds of validUtf8: the highest code point is taken, the next one up is refused, and a
    // cut sequence is invalid.
    EXPECT_TRUE(validUtf8("\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(validUtf8("\xF4\x90\x80\x80")) << "past U+10FFFF";
    EXPECT_FALSE(validUtf8("\xE2\x82")) << "cut short";
}
