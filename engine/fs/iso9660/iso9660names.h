#pragma once
// ISO 9660 identifiers per interchange level: d-characters (A-Z, 0-9, "_"),
// upper case unless lower case is allowed, 8.3 at level 1, 31 characters at
// levels 2 and 3 (37 with long names allowed), and up to kRomeoNameLength
// printable ASCII characters with case kept at level Romeo. Files get a "."
// before a non-empty extension and ";1" when the suffix is asked for.
// Clashes inside a folder become NAME~n (the extension is kept).

#include <array>
#include <string_view>

#include "engine/fs/common/isonamer.h"
#include "engine/layout/imageoptions.h"

namespace corvanth::engine {

class Iso9660Names : public iso::IsoNamer {
public:
    explicit Iso9660Names(const ImageOptions &options);

    std::string identifier(const ProjectNode &node) const override;
    std::string variant(const ProjectNode &node, unsigned n) const override;
    std::string clashKey(const std::string &id) const override;
    bool before(std::string_view a, std::string_view b) const override;

    // Longest name without the version suffix, for files and folders.
    std::size_t maxLength() const;
    // A volume descriptor text in a-characters (upper case; others become "_").
    static std::string aCharacters(const std::string &utf8);

private:
    std::string mapChars(std::string_view utf8, bool keepDots) const;
    std::string compose(const ProjectNode &node, const std::string &tag) const;

    ImageOptions m_opt;
    // The mapping of each ASCII character, without and with dots kept.
    std::array<std::array<char, 0x80>, 2> m_ascii{};
};

} // namespace corvanth::engine
