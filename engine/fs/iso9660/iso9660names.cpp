/*
 * Builds the ISO 9660 identifiers of project nodes under the interchange level, lower-case and
 * suffix options copied in at construction. The constructor fills two 128-entry ASCII tables, one
 * dropping dots and one keeping them. mapChars maps names through a table and switches to UTF-8
 * decoding at the first non-ASCII byte. compose splits a file name at its last dot, maps base and
 * extension apart, shortens the base so an optional "~n" tag fits, then appends "." and ";1" as
 * asked. identifier and variant call compose, clashKey upper-cases, and before uses the shared
 * identifier order.
 */
#include "engine/fs/iso9660/iso9660names.h"

#include <algorithm>
#include <string_view>

#include "engine/fs/common/textcodec.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine {

namespace {

char mapOne(char32_t cp, bool keepDots, bool romeo, bool lowercase)
{
    if (cp >= 'A' && cp <= 'Z')
        return char(cp);
    if (cp >= '0' && cp <= '9')
        return char(cp);
    if (cp >= 'a' && cp <= 'z')
        return romeo || lowercase ? char(cp) : char(cp - 'a' + 'A');
    if (cp == '.' && keepDots)
        return '.';
    if (romeo && cp >= 0x20 && cp < 0x7F && cp != '/' && cp != '\\' && cp != ';' && cp != '*' && cp != '?' && cp != ':'
        && cp != '"' && cp != '<' && cp != '>' && cp != '|')
        return char(cp);
    return '_';
}

} // namespace

Iso9660Names::Iso9660Names(const ImageOptions &options) : m_opt(options)
{
    const bool romeo = m_opt.isoLevel == IsoLevel::Romeo;
    // Both tables are filled once here from the copied options, with index 0 dropping dots and 1
    // keeping them, the same indexing mapChars uses.
    for (int keepDots = 0; keepDots < 2; ++keepDots)
        for (char32_t c = 0; c < 0x80; ++c)
            m_ascii[keepDots][c] = mapOne(c, keepDots != 0, romeo, m_opt.allowLowercaseNames);
}

// Level 1 gives 12, which is 8 for the name, 1 for the dot and 3 for the extension. The final 31
// covers a level value outside the switch.
std::size_t Iso9660Names::maxLength() const
{
    switch (m_opt.isoLevel) {
    case IsoLevel::Level1:
        return 12;
    case IsoLevel::Level2:
    case IsoLevel::Level3:
        return m_opt.allowLongIsoNames ? 37 : 31;
    case IsoLevel::Romeo:
        return kRomeoNameLength;
    }
    return 31;
}

std::string Iso9660Names::mapChars(std::string_view utf8, bool keepDots) const
{
    // Identifiers are made again while the directories are written: plain
    // ASCII names, nearly all of them, go through a table.
    const std::array<char, 0x80> &ascii = m_ascii[keepDots ? 1 : 0];
    // The output starts at one byte per input byte, which the all-ASCII path keeps.
    std::string out(utf8.size(), '\0');
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The mapped ASCII prefix is kept, and since every byte before i was ASCII, the decoding
        // starts on a sequence boundary. Each non-ASCII code point becomes a single '_', so the
        // two-byte "Ä" of "Ärger" gives "_RGER".
        if (c >= 0x80) {
            out.resize(i);
            for (char32_t cp : text::decodeUtf8(utf8.substr(i)))
                out += cp < 0x80 ? ascii[cp] : '_';
            return out;
        }
        out[i] = ascii[c];
    }
    return out;
}

// name + tag, fitted: the tag ("~n") replaces the end of the base name.
std::string Iso9660Names::compose(const ProjectNode &node, const std::string &tag) const
{
    const bool romeo = m_opt.isoLevel == IsoLevel::Romeo;
    const bool level1 = m_opt.isoLevel == IsoLevel::Level1;
    const std::size_t maxLen = maxLength();
    if (node.isDir()) {
        // A folder has no extension, and its dots survive only at Romeo. At level 1 the cap is 8,
        // so "directory" with tag "~3" is cut to "DIRECT" and gives "DIRECT~3". If the tag is
        // longer than the cap, only the tag remains.
        std::string base = mapChars(node.name(), romeo);
        const std::size_t limit = level1 ? 8 : maxLen;
        if (base.size() + tag.size() > limit)
            base.resize(limit > tag.size() ? limit - tag.size() : 0);
        return base + tag;
    }
    const std::string &name = node.name();
    // The last dot splits the name, and a dot at position 0 counts as no extension. So ".profile"
    // stays whole and, with dots dropped, becomes "_PROFILE". For "archive.tar.gz" the base
    // "archive.tar" maps to "ARCHIVE_TAR", level 1 cuts it to "ARCHIVE_", and "GZ" is the
    // extension.
    const auto dot = name.rfind('.');
    const bool hasExt = dot != std::string::npos && dot != 0;
    const std::string_view whole(name);
    std::string base = mapChars(hasExt ? whole.substr(0, dot) : whole, romeo);
    std::string ext = hasExt ? mapChars(whole.substr(dot + 1), false) : std::string();
    std::size_t baseMax;
    if (level1) {
        if (ext.size() > 3)
            ext.resize(3);
        baseMax = 8;
    } else {
        // Above level 1, an extension that leaves less than two characters is halved, and the base
        // keeps the room left after the extension and its dot. At level 2 the limit is 31, so with
        // "TXT" the base gets 27 characters: "THE_QUICK_BROWN_FOX_JUMPS_O.TXT".
        if (ext.size() + 2 > maxLen)
            ext.resize(maxLen / 2);
        baseMax = maxLen - (ext.empty() ? 0 : ext.size() + 1);
    }
    // An empty base is replaced so the identifier never begins with the dot.
    if (base.empty())
        base = "_";
    // The tag takes the end of the base. At level 1 "longname1" with "~12" keeps 5 characters and
    // gives "LONGN~12".
    if (base.size() + tag.size() > baseMax)
        base.resize(baseMax > tag.size() ? baseMax - tag.size() : 0);
    std::string id = base + tag;
    // With the suffix on, the dot is written even when there is no extension, so "README" becomes
    // "README.;1".
    if (!ext.empty() || m_opt.addSuffix)
        id += "." + ext;
    if (m_opt.addSuffix)
        id += ";1";
    return id;
}

std::string Iso9660Names::identifier(const ProjectNode &node) const { return compose(node, std::string()); }

std::string Iso9660Names::variant(const ProjectNode &node, unsigned n) const
{
    return compose(node, "~" + std::to_string(n));
}

// Upper-casing gives "Mixed.Txt" and "MIXED.TXT" the same key even where lower case is allowed in
// identifiers.
std::string Iso9660Names::clashKey(const std::string &id) const
{
    // Names differing only in case would clash on systems that ignore case.
    std::string key = id;
    for (char &c : key)
        c = text::asciiUpper(c);
    return key;
}

bool Iso9660Names::before(std::string_view a, std::string_view b) const { return iso::isoIdentifierBefore(a, b); }

// Decodes the UTF-8 and upper-cases a-z. It keeps A-Z, digits and the listed punctuation, and
// turns every other code point, each non-ASCII one included, into a single '_'. It does not cut
// the text to any length.
std::string Iso9660Names::aCharacters(const std::string &utf8)
{
    static const std::string allowed = " !\"%&'()*+,-./:;<=>?_";
    std::string out;
    for (char32_t cp : text::decodeUtf8(utf8)) {
        if (cp >= 'a' && cp <= 'z')
            out += char(cp - 'a' + 'A');
        else if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
                 (cp < 0x80 && allowed.find(char(cp)) != std::string::npos))
            out += char(cp);
        else
            out += '_';
    }
    return out;
}

} // namespace corvanth::engine
