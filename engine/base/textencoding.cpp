/*
 * Turns text bytes of uncertain encoding into UTF-8. textAsUtf8 picks the decoder: a byte-order
 * mark selects UTF-8 or UTF-16 of either byte order; otherwise bytes that pass validUtf8 are kept
 * as they are and the rest go through the locale's 8-bit codeset with iconv, falling back to
 * Windows-1252. utf8CharAt is the single UTF-8 decoder that validUtf8 and sanitisedUtf8 walk with,
 * and appendUtf8 encodes every decoded code point. Undecodable input becomes U+FFFD; nothing here
 * fails.
 */
#include "engine/base/textencoding.h"

#include <cstdint>

#include <iconv.h>
#include <langinfo.h>

namespace corvanth::engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Each byte that does not start a valid sequence becomes one U+FFFD and decoding resumes at the
// next byte.
std::string sanitisedUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = utf8CharAt(s, i).length;
        if (len == 0) {
            appendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string utf16AsUtf8(std::string_view s, bool bigEndian)
{
    std::string out;
    out.reserve(s.size() * 3 / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = std::uint8_t(s[i]), b = std::uint8_t(s[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    std::size_t i = 0;
    // Takes two bytes per unit; an odd last byte stays behind, and the check after the loop turns
    // it into U+FFFD.
    for (; i + 1 < s.size(); i += 2) {
        const char32_t u = unit(i);
        // A high surrogate followed by a low one forms one code point and uses four bytes: 0xD800
        // then 0xDC00 gives 0x10000. An unpaired surrogate of either kind becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (i < s.size())
        appendUtf8(out, kReplacement);
    return out;
}

// Windows-1252's letters and signs where ISO 8859-1 has control codes; the
// five places it leaves empty keep those codes.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string windows1252AsUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (const char ch : s) {
        const auto c = std::uint8_t(ch);
        // Only 0x80 to 0x9F go through the table; every other byte is its own code point, as in
        // ISO 8859-1.
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? char32_t(kWindows1252[c - 0x80]) : char32_t(c));
    }
    return out;
}

// In the locale's 8-bit encoding when it is not UTF-8 and reads every byte.
std::string eightBitAsUtf8(std::string_view s)
{
    const std::string_view codeset = nl_langinfo(CODESET);
    if (!codeset.empty() && codeset != "UTF-8") {
        const iconv_t cd = ::iconv_open("UTF-8", std::string(codeset).c_str());
        if (cd != iconv_t(-1)) {
            // Four output bytes per input byte, plus slack, leave room for any character in UTF-8,
            // so one iconv call converts the whole text.
            std::string in(s), out(s.size() * 4 + 4, '\0');
            char *from = in.data(), *to = out.data();
            std::size_t fromLeft = in.size(), toLeft = out.size();
            const std::size_t r = ::iconv(cd, &from, &fromLeft, &to, &toLeft);
            ::iconv_close(cd);
            // A byte the codeset cannot convert, or input left over, throws away the iconv result
            // in favour of Windows-1252.
            if (r != std::size_t(-1) && fromLeft == 0) {
                out.resize(out.size() - toLeft);
                return out;
            }
        }
    }
    return windows1252AsUtf8(s);
}

} // namespace

// Encodes in one to four bytes by range, without checking its input: 0xE9 is under 0x800, so it
// gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

Utf8Char utf8CharAt(std::string_view s, std::size_t at)
{
    if (at >= s.size())
        return {};
    const auto lead = std::uint8_t(s[at]);
    if (lead < 0x80)
        return {lead, 1};
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms and 0xF5 and up lie past
    // U+10FFFF, so they get no length, nor does a bare continuation byte.
    const std::size_t len = lead >= 0xC2 && lead <= 0xDF ? 2 : (lead & 0xF0) == 0xE0 ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // A default Utf8Char, length 0, means invalid or cut short; the callers test only the length.
    if (len == 0 || s.size() - at < len)
        return {};
    // 0x7F shifted by len keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t code = lead & (0x7Fu >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = std::uint8_t(s[at + k]);
        if ((b & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (b & 0x3Fu);
    }
    // Rejects three-byte forms of values that fit in two bytes, and UTF-16 surrogates, which are
    // not characters of their own.
    if (len == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return {};
    // Rejects four-byte forms of values that fit in three bytes, and values past U+10FFFF.
    if (len == 4 && (code < 0x10000 || code > 0x10FFFF))
        return {};
    return {code, len};
}

bool validUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = utf8CharAt(bytes, i).length;
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string textAsUtf8(std::string_view bytes, bool undeclaredIsUtf8)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return sanitisedUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16AsUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16AsUtf8(bytes.substr(2), true);
    // With the caller declaring UTF-8, the 8-bit guess is skipped and invalid bytes become U+FFFD.
    if (undeclaredIsUtf8)
        return sanitisedUtf8(bytes);
    return validUtf8(bytes) ? std::string(bytes) : eightBitAsUtf8(bytes);
}

} // namespace corvanth::engine
