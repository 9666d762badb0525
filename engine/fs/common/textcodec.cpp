/*
 * Converts text between UTF-8, code points and big-endian UCS-2 for the file-system code.
 * decodeUtf8 turns bytes into code points, toUcs2be packs each into two bytes, fromUcs2be reads
 * them back to UTF-8 through appendUtf8, and asciiUpper changes only the letters a to z.
 */
#include "engine/fs/common/textcodec.h"

namespace corvanth::engine::text {

std::vector<char32_t> decodeUtf8(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The continuation bytes lie at i+1 to i+extra; when the string ends before them, only the
        // lead byte becomes U+FFFD and decoding goes on at the next byte.
        if (i + std::size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is replaced and the bytes after it are decoded again on their own, so
        // "\xE2AB" gives U+FFFD, 'A', 'B'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::string toUcs2be(const std::vector<char32_t> &cps, char32_t replacement)
{
    std::string out(cps.size() * 2, '\0');
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = replacement;
        out[2 * i] = char(cp >> 8);
        out[2 * i + 1] = char(cp & 0xFF);
    }
    return out;
}

std::string fromUcs2be(std::string_view bytes)
{
    std::string out;
    // An odd trailing byte is dropped. A high surrogate joins only a following low one: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; an unpaired one goes to appendUtf8
    // unchanged.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = (char32_t(static_cast<unsigned char>(bytes[i])) << 8) | static_cast<unsigned char>(bytes[i + 1]);
        // Some writers store UTF-16; join surrogate pairs.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t lo =
                (char32_t(static_cast<unsigned char>(bytes[i + 2])) << 8) | static_cast<unsigned char>(bytes[i + 3]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, u);
    }
    return out;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

} // namespace corvanth::engine::text
