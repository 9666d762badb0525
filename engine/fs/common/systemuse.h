#pragma once
// Extensions that live in the system use area of directory records (Rock
// Ridge) plug into IsoDirTree through this interface: for every record the
// tree asks for the SUSP entries to carry, and places them inline or in a
// continuation area itself. entries() is called once in pass 1 (addresses
// not yet known, given as 0) and again in pass 2; both calls must return
// entries of the same lengths.

#include <cstdint>
#include <string>
#include <vector>

namespace corvanth::engine::iso {

class IsoDirTree;
struct IsoDirNode;

enum class RecordRole { Self, Parent, Entry };

class SystemUseProvider {
public:
    virtual ~SystemUseProvider() = default;
    // dir: index of the directory being written; node: the record's subject
    // (dir's own entry for Self, its parent's for Parent, the child for Entry).
    virtual std::vector<std::string> entries(const IsoDirTree &tree, std::uint32_t dir, const IsoDirNode &node,
                                             RecordRole role) const = 0;
};

} // namespace corvanth::engine::iso
