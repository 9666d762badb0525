#pragma once
// What a CD medium records beyond its sessions and tracks: each track's mode,
// pregap, indexes, postgap, ISRC and flags, the MCN, the CD-Text packs of the
// lead-in and the write method of each session. Kept in medium.conf beside
// the sessions, under "cd." keys, so it is replaced in the same atomic step.
// A medium written only as data (2048-byte sessions) has an empty table.
// Plain value; any thread.

#include <map>
#include <string>
#include <vector>

#include "engine/cd/cddisc.h"
#include "engine/cd/cdtextpacks.h"

namespace corvanth::engine {
class KeyValueFile;
}

namespace corvanth::engine::cd {

struct CdToc {
    std::string mcn;
    std::vector<CdTextPack> cdText;
    std::map<int, WriteMethod> methods; // by session number
    std::vector<Track> tracks;          // ascending numbers, laid out at their LBAs

    bool empty() const { return tracks.empty() && mcn.empty() && cdText.empty(); }
    const Track *track(int number) const;
    void clear() { *this = CdToc{}; }

    // Adds (replaces) the "cd." keys; restore() bounds every number and
    // fails on a malformed table.
    void store(KeyValueFile &kv) const;
    static bool restore(const KeyValueFile &kv, CdToc &out);

    bool operator==(const CdToc &) const = default;
};

} // namespace corvanth::engine::cd
