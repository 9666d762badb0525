#pragma once
// Rock Ridge (RRIP 1991A over SUSP) for the ISO 9660 tree: the entries its
// directory records carry. Not a writer of its own: the ISO 9660 writer hands
// it to its directory tree, which places the entries inline or in
// continuation blocks. Records get POSIX modes (files r--r--r--, folders
// r-xr-xr-x, owner 0), the three dates as given, and the project's name in
// full (NM); the root's "." carries SP and ER; relocated deep folders carry
// CL (at the old place), RE (in the relocation folder) and PL (in "..").
// Layout/producer thread only.

#include "engine/fs/common/systemuse.h"

namespace corvanth::engine {

class RockRidgeEntries : public iso::SystemUseProvider {
public:
    std::vector<std::string> entries(const iso::IsoDirTree &tree, std::uint32_t dir,
                                     const iso::IsoDirNode &node, iso::RecordRole role) const override;

    // Name of the relocation folder as POSIX readers show it.
    static constexpr const char *kRelocationName = "rr_moved";
    static constexpr std::uint32_t kFileMode = 0100444;
    static constexpr std::uint32_t kDirMode = 040555;
};

} // namespace corvanth::engine
