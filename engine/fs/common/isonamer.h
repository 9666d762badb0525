#pragma once
// How one tree of the ISO 9660 family names its entries: the identifier
// bytes written for a project node, a numbered variant for names that clash
// inside a folder, the key under which two names clash, and the record order.

#include <string>
#include <string_view>

namespace corvanth::engine {
class ProjectNode;
}

namespace corvanth::engine::iso {

class IsoNamer {
public:
    virtual ~IsoNamer() = default;

    // Identifier bytes of node (a file's version suffix included, if any).
    virtual std::string identifier(const ProjectNode &node) const = 0;
    // The n-th alternative (n = 1, 2, ...) for node whose identifier clashed.
    virtual std::string variant(const ProjectNode &node, unsigned n) const = 0;
    // Two identifiers with the same key cannot share a folder.
    virtual std::string clashKey(const std::string &id) const { return id; }
    // Record order inside a directory (strict weak order over identifiers).
    virtual bool before(std::string_view a, std::string_view b) const = 0;
};

// ECMA-119 9.3 order: name part, then extension, then version, each compared
// as if padded (spaces for the name and extension, zeros for the version).
bool isoIdentifierBefore(std::string_view a, std::string_view b);

} // namespace corvanth::engine::iso
