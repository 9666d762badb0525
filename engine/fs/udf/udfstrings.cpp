/*
 * Converts between UTF-8, UTF-16 and OSTA compressed Unicode and builds and reads fixed-size
 * dstring fields. Writing goes UTF-8 to UTF-16 to encodeCompressed, with encodeCompressedUtf8
 * skipping the UTF-16 step for pure ASCII; reading goes decodeCompressed then utf16ToUtf8.
 * Malformed UTF-8 becomes U+FFFD instead of failing.
 */
#include "engine/fs/udf/udfstrings.h"

#include <algorithm>
#include <cstring>

namespace corvanth::engine::udf {

// A bad sequence yields one U+FFFD and resumes at the first byte that is not a continuation: E2 82
// 41 gives U+FFFD, then 'A'. A lead byte of F8 or above, or a sequence cut off by the end of the
// input, consumes one byte.
std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = uint8_t(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                len = 1;
            } else {
                // Lead-byte payload: 0x7F >> len leaves 0x1F for two bytes, 0x0F for three, 0x07
                // for four.
                cp = c & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    const auto cc = uint8_t(s[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        i += len;
        // Above the BMP a surrogate pair is emitted: U+1F600 becomes 0xF600, then D83D DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else if (cp < 0x10000) {
            out.push_back(char16_t(cp));
        } else {
            out.push_back(u'\xFFFD');
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A high surrogate directly followed by a low one is combined into one code point before
        // encoding.
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00
            && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::vector<uint8_t> encodeCompressed(std::u16string_view text, size_t maxBytes)
{
    std::vector<uint8_t> out;
    if (text.empty() || maxBytes < 2)
        return out;
    bool wide = false;
    // One unit above 0xFF forces 16-bit compression for the whole string.
    for (char16_t c : text)
        wide = wide || c > 0xFF;
    if (!wide) {
        // After the compression byte, maxBytes - 1 characters fit.
        const size_t n = std::min(text.size(), maxBytes - 1);
        out.reserve(n + 1);
        out.push_back(8);
        for (size_t i = 0; i < n; ++i)
            out.push_back(uint8_t(text[i]));
        return out;
    }
    // Two bytes per unit after the compression byte: maxBytes 255 gives at most 127 units.
    size_t n = std::min(text.size(), (maxBytes - 1) / 2);
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n; // a high surrogate without its partner would decode as garbage
    out.reserve(1 + 2 * n);
    out.push_back(16);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(uint8_t(text[i] >> 8));
        out.push_back(uint8_t(text[i]));
    }
    return out;
}

void encodeCompressedUtf8(std::string_view utf8, size_t maxBytes, std::vector<uint8_t>& out)
{
    // Non-ASCII, empty, or too small a limit all take the general path, which gives the same
    // results for those cases.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (!ascii || utf8.empty() || maxBytes < 2) {
        out = encodeCompressed(utf8ToUtf16(utf8), maxBytes);
        return;
    }
    // ASCII is one UTF-16 unit a byte, all of them below 0x100.
    const size_t n = std::min(utf8.size(), maxBytes - 1);
    out.assign(1, 8);
    out.insert(out.end(), utf8.begin(), utf8.begin() + ptrdiff_t(n));
}

std::u16string decodeCompressed(const uint8_t* data, size_t length)
{
    std::u16string out;
    if (length == 0)
        return out;
    // Ids 254 and 255 are decoded like 8 and 16.
    if (data[0] == 8 || data[0] == 254) {
        for (size_t i = 1; i < length; ++i)
            out.push_back(char16_t(data[i]));
    } else if (data[0] == 16 || data[0] == 255) {
        // An odd trailing byte in 16-bit form is dropped.
        for (size_t i = 1; i + 1 < length; i += 2)
            out.push_back(char16_t((data[i] << 8) | data[i + 1]));
    }
    return out;
}

std::vector<uint8_t> makeDString(std::u16string_view text, size_t fieldSize)
{
    std::vector<uint8_t> field(fieldSize, 0);
    // One byte is held back for the length: fieldSize 32 with "Disc" stores 08 'D' 'i' 's' 'c' and
    // 5 in the last byte.
    const std::vector<uint8_t> enc = encodeCompressed(text, fieldSize - 1);
    if (!enc.empty()) {
        std::copy(enc.begin(), enc.end(), field.begin());
        field[fieldSize - 1] = uint8_t(enc.size());
    }
    return field;
}

std::u16string readDString(const uint8_t* field, size_t fieldSize)
{
    if (fieldSize == 0)
        return {};
    // A length byte larger than the field allows is clamped so decoding stays inside the field.
    size_t used = field[fieldSize - 1];
    if (used > fieldSize - 1)
        used = fieldSize - 1;
    return decodeCompressed(field, used);
}

std::vector<uint8_t> ostaCs0CharacterSet()
{
    std::vector<uint8_t> cs(64, 0);
    static const char name[] = "OSTA Compressed Unicode";
    // The name starts at byte 1; byte 0 and the bytes after the name stay zero.
    std::memcpy(cs.data() + 1, name, sizeof(name) - 1);
    return cs;
}

} // namespace corvanth::engine::udf
