/*
 * Converts CD-Text to and from the lead-in's 18-byte packs. fieldTexts() gathers one field's disc
 * and track texts as Latin-1, each with a terminating zero. PackWriter::addType() streams those
 * texts across packs, and push() numbers each pack, adds its CRC and counts it by type.
 * buildCdTextPacks() emits types 0x80 to 0x85, then 0x86, 0x87 and 0x8E, and ends the block with
 * three size packs built from those counts. utf8ToLatin1() and latin1ToUtf8() convert between the
 * programs' UTF-8 and the packs' 8-bit characters.
 */
#include "engine/cd/cdtextpacks.h"

#include <algorithm>

#include "engine/base/textencoding.h"

namespace corvanth::engine::cd {

namespace {

constexpr std::uint8_t kCharsetLatin1 = 0x00;
constexpr std::uint8_t kLanguageEnglish = 0x09;
constexpr std::uint8_t kTypeGenre = 0x87;
constexpr std::uint8_t kTypeDiscId = 0x86;
constexpr std::uint8_t kTypeSize = 0x8F;

// One text of the running stream with the track it belongs to.
struct TrackText {
    int track;
    std::string bytes; // with its terminating zero
};

class PackWriter {
public:
    std::vector<CdTextPack> packs;
    // Packs per type, indexed by the type's low nibble (0x80 is 0, 0x8F is 15), for the size
    // packs.
    int counts[16] = {};

    // Packs one type's texts: they run on across packs; every pack names the
    // track of its first byte and how many characters of that text came before.
    void addType(std::uint8_t type, const std::vector<TrackText> &texts)
    {
        // offset is the position within the current text. Because texts run on, one pack may
        // finish one track's text and begin the next.
        std::size_t textIndex = 0, offset = 0;
        while (textIndex < texts.size()) {
            CdTextPack p{};
            p[0] = type;
            p[1] = std::uint8_t(texts[textIndex].track);
            // Positions past 15 are written as 15.
            p[3] = std::uint8_t(std::min<std::size_t>(offset, 15));
            // Bytes 4 to 15 carry 12 text bytes; a final pack left short stays zero-filled from
            // p{}.
            for (std::size_t i = 4; i < 16 && textIndex < texts.size(); ++i) {
                p[i] = std::uint8_t(texts[textIndex].bytes[offset]);
                if (++offset == texts[textIndex].bytes.size()) {
                    ++textIndex;
                    offset = 0;
                }
            }
            push(p);
        }
    }

    void push(CdTextPack p)
    {
        // Sequence numbers follow push order, so the size packs pushed last take the highest.
        p[2] = std::uint8_t(packs.size());
        const std::uint16_t crc = cdTextCrc(p.data());
        // The CRC covers bytes 0 to 15 and is stored high byte first.
        p[16] = std::uint8_t(crc >> 8);
        p[17] = std::uint8_t(crc);
        ++counts[p[0] & 0x0F];
        packs.push_back(p);
    }
};

std::string CdTextEntry::*const kTextFields[] = {
    &CdTextEntry::title, &CdTextEntry::performer, &CdTextEntry::songwriter,
    &CdTextEntry::composer, &CdTextEntry::arranger, &CdTextEntry::message,
};

// The disc's and every track's text of one field, or nothing when all are empty.
std::vector<TrackText> fieldTexts(const CdText &text, std::string CdTextEntry::*field)
{
    bool any = !(text.disc.*field).empty();
    for (const CdTextEntry &t : text.tracks)
        any = any || !(t.*field).empty();
    if (!any)
        return {};
    std::vector<TrackText> out;
    // The disc's text is always entry 0, even when empty, so track texts start after its
    // terminating zero.
    out.push_back({0, utf8ToLatin1(text.disc.*field) + '\0'});
    std::string previous;
    for (std::size_t i = 0; i < text.tracks.size(); ++i) {
        const std::string value = utf8ToLatin1(text.tracks[i].*field);
        // A track repeating the previous track's non-empty text is sent as a tab. Track texts "A",
        // "A", "" become "A", a tab and an empty text, each followed by a zero byte.
        const bool same = i > 0 && !value.empty() && value == previous;
        out.push_back({text.firstTrack + int(i), (same ? std::string("\t") : value) + '\0'});
        previous = value;
    }
    return out;
}

} // namespace

std::uint16_t cdTextCrc(const std::uint8_t *pack)
{
    // Works MSB first over bytes 0 to 15 with polynomial 0x1021, starting from 0; the result is
    // inverted.
    std::uint16_t crc = 0;
    for (int i = 0; i < 16; ++i) {
        crc ^= std::uint16_t(pack[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return std::uint16_t(~crc);
}

bool cdTextCrcOk(const CdTextPack &pack)
{
    const std::uint16_t crc = cdTextCrc(pack.data());
    return pack[16] == std::uint8_t(crc >> 8) && pack[17] == std::uint8_t(crc);
}

Result<std::vector<CdTextPack>> buildCdTextPacks(const CdText &text)
{
    const int lastTrack = text.firstTrack + int(text.tracks.size()) - 1;
    // firstTrack 95 with 6 tracks gives lastTrack 100 and fails.
    if (text.tracks.empty() || text.firstTrack < 1 || lastTrack > 99)
        return makeError(errc::UnsupportedFormat, "CD-Text needs 1 to 99 tracks");
    PackWriter w;
    for (int f = 0; f < 6; ++f)
        w.addType(std::uint8_t(0x80 + f), fieldTexts(text, kTextFields[f]));
    if (!text.discId.empty())
        w.addType(kTypeDiscId, {{0, utf8ToLatin1(text.discId) + '\0'}});
    if (text.genreCode != 0 || !text.genreText.empty()) {
        std::string g;
        // The genre code fills the first two bytes big-endian, followed by the text.
        g += char(text.genreCode >> 8);
        g += char(text.genreCode & 0xFF);
        w.addType(kTypeGenre, {{0, g + utf8ToLatin1(text.genreText) + '\0'}});
    }
    w.addType(0x8E, fieldTexts(text, &CdTextEntry::code));

    // Three size packs still follow, so they count against the limit.
    if (w.packs.size() + 3 > kMaxPacksPerBlock)
        return makeError(errc::UnsupportedFormat, "The CD-Text is too long for one block");
    // Set before the size packs are filled; their own push() calls raise the counter only after it
    // has been copied.
    w.counts[kTypeSize & 0x0F] = 3;
    // The size packs take the last three sequence numbers: with 10 text packs numbered 0 to 9, the
    // last size pack is 12.
    const std::uint8_t lastSequence = std::uint8_t(w.packs.size() + 2);
    CdTextPack size[3]{};
    for (int i = 0; i < 3; ++i) {
        size[i][0] = kTypeSize;
        // Byte 1 numbers the size pack within its group, 0 to 2.
        size[i][1] = std::uint8_t(i);
    }
    size[0][4] = kCharsetLatin1;
    size[0][5] = std::uint8_t(text.firstTrack);
    size[0][6] = std::uint8_t(lastTrack);
    // Pack 0 counts types 0x80 to 0x87, and pack 1 counts types 0x88 to 0x8F.
    for (int i = 0; i < 8; ++i)
        size[0][8 + i] = std::uint8_t(w.counts[i]);
    for (int i = 0; i < 8; ++i)
        size[1][4 + i] = std::uint8_t(w.counts[8 + i]);
    size[1][12] = lastSequence;
    size[2][8] = kLanguageEnglish;
    for (const CdTextPack &p : size)
        w.push(p);
    return std::move(w.packs);
}

std::vector<std::uint8_t> cdTextPackFile(const std::vector<CdTextPack> &packs)
{
    // The packs are concatenated with no header, 18 bytes each.
    std::vector<std::uint8_t> out;
    for (const CdTextPack &p : packs)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Latin Extended-A (U+0100 to U+017F) by its base letter, so "Dvořák" keeps
// its letters; '?' where there is none (IJ, OE).
constexpr char kLatinExtendedA[] = "AaAaAaCcCcCcCcDd"
                                   "DdEeEeEeEeEeGgGg"
                                   "GgGgHhHhIiIiIiIi"
                                   "Ii??JjKkkLlLlLlL"
                                   "lLlNnNnNnnNnOoOo"
                                   "Oo??RrRrRrSsSsSs"
                                   "SsTtTtTtUuUuUuUu"
                                   "UuUuWwYyYZzZzZzs";

std::string utf8ToLatin1(const std::string &utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // A byte that begins no whole sequence is one unknown character: the
        // bytes after it are read for what they are.
        const Utf8Char c = utf8CharAt(utf8, i);
        // An invalid byte becomes one '?' and decoding resumes at the next byte.
        if (c.length == 0) {
            out += '?';
            ++i;
            continue;
        }
        // Below U+0100 the code point is the Latin-1 byte, so é gives 0xE9. U+0100 to U+017F go
        // through the table at c.code - 0x100, and anything higher becomes '?'.
        out += c.code < 0x100 ? char(c.code) : c.code < 0x180 ? kLatinExtendedA[c.code - 0x100] : '?';
        i += c.length;
    }
    return out;
}

std::string latin1ToUtf8(const std::string &latin1)
{
    std::string out;
    for (char ch : latin1) {
        const auto c = std::uint8_t(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Encodes as two-byte UTF-8: 0xE9 gives 0xC3 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace corvanth::engine::cd
