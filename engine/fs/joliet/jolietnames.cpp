/*
 * Turns project node names into Joliet identifiers, encoded as UCS-2 big endian. A plain ASCII
 * name that fits is converted by table lookup. Any other name is decoded, has its forbidden,
 * surrogate or above-0xFFFF characters replaced by "_", and is cut in its base so that an
 * extension of up to 16 characters and an optional "~n" tag fit in 64 characters. identifier()
 * gives the untagged form and variant() the tagged one.
 */
#include "engine/fs/joliet/jolietnames.h"

#include <array>

#include "engine/fs/common/textcodec.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine {

namespace {

// Longest extension kept whole when a name must be cut.
constexpr std::size_t kKeptExtension = 16;

// Replaces characters one for one, so the code point count stays the length that compose()
// measures against kMaxChars.
std::vector<char32_t> legal(const std::string &utf8)
{
    auto cps = text::decodeUtf8(utf8);
    for (char32_t &c : cps)
        if (c < 0x20 || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\' || c > 0xFFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            c = U'_';
    return cps;
}

// The UCS-2 name of a plain ASCII name that fits as it is; empty otherwise.
// Most names are such, and this spares them the general road.
std::string asciiAsIs(const std::string &name)
{
    if (name.size() > JolietNames::kMaxChars)
        return {};
    static const std::array<char, 0x80> kAscii = [] {
        std::array<char, 0x80> table{};
        for (int c = 0; c < 0x80; ++c) {
            const bool bad = c < 0x20 || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\';
            table[std::size_t(c)] = bad ? '_' : char(c);
        }
        return table;
    }();
    // Two bytes per character, with the high byte left zero. For example, "a" becomes 0x00 0x61.
    std::string out(name.size() * 2, '\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Any byte of 0x80 or above returns empty, which sends the name down the general path.
        if (c >= 0x80)
            return {};
        out[2 * i + 1] = kAscii[c];
    }
    return out;
}

} // namespace

std::string JolietNames::compose(const ProjectNode &node, const std::string &tag) const
{
    // Tagged names and empty names skip the fast path, since an empty result is how asciiAsIs says
    // "not applicable".
    if (tag.empty() && !node.name().empty()) {
        if (std::string plain = asciiAsIs(node.name()); !plain.empty())
            return plain;
    }
    std::vector<char32_t> all = legal(node.name());
    const std::vector<char32_t> tagCps(tag.begin(), tag.end());
    if (all.size() + tagCps.size() <= kMaxChars && tag.empty())
        return text::toUcs2be(all);

    std::vector<char32_t> base = all, ext;
    if (!node.isDir()) {
        // Scans backwards and stops before index 0, so only the last dot counts and a leading dot
        // never starts an extension. That dot and at most 16 characters after it become ext.
        for (std::size_t i = all.size(); i-- > 1;) {
            if (all[i] == U'.') {
                if (all.size() - i <= kKeptExtension + 1) {
                    base.assign(all.begin(), all.begin() + std::ptrdiff_t(i));
                    ext.assign(all.begin() + std::ptrdiff_t(i), all.end());
                }
                break;
            }
        }
    }
    // For example, a 250-character base with ".txt" and tag "~12" leaves 64 − 4 − 3 = 57 base
    // characters, followed by the tag and then the extension.
    const std::size_t room = kMaxChars - ext.size() - tagCps.size();
    if (base.size() > room)
        base.resize(room);
    base.insert(base.end(), tagCps.begin(), tagCps.end());
    base.insert(base.end(), ext.begin(), ext.end());
    return text::toUcs2be(base);
}

std::string JolietNames::identifier(const ProjectNode &node) const { return compose(node, std::string()); }

std::string JolietNames::variant(const ProjectNode &node, unsigned n) const
{
    return compose(node, "~" + std::to_string(n));
}

std::string JolietNames::ucs2(const std::string &utf8) { return text::toUcs2be(text::decodeUtf8(utf8)); }

} // namespace corvanth::engine
