#pragma once
// Joliet identifiers: UCS-2 big endian, at most 64 characters, the
// characters Joliet forbids ("*", "/", ":", ";", "?", "\" and controls)
// replaced by "_", characters beyond UCS-2 replaced by "_". A longer name is
// cut in its base so that a short extension survives; names that then clash
// (ignoring ASCII case, as the systems reading Joliet do) become base~n.ext.

#include "engine/fs/common/isonamer.h"

namespace corvanth::engine {

class JolietNames : public iso::IsoNamer {
public:
    static constexpr std::size_t kMaxChars = 64;

    std::string identifier(const ProjectNode &node) const override;
    std::string variant(const ProjectNode &node, unsigned n) const override;
    bool before(std::string_view a, std::string_view b) const override { return a < b; }

    // A volume descriptor text in UCS-2 (no character restrictions).
    static std::string ucs2(const std::string &utf8);

private:
    std::string compose(const ProjectNode &node, const std::string &tag) const;
};

} // namespace corvanth::engine
