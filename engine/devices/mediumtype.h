#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvanth::engine {

// Medium type codes 0..27 as the programs test them. Everything the
// programs derive from a code (class, speed unit, which sets it belongs to)
// is answered here so the recorder and the component agree.
namespace MediumCode {
enum : int {
    Unknown = 0, CD_ROM = 1, CD_R = 2, CD_RW = 3, DVD_ROM = 4, DVD_R = 5, DVD_RAM = 6,
    DVD_RW_RO = 7, DVD_RW = 8, DVD_RW_SR = 9, DVD_PLUS_RW = 10, DVD_PLUS_R = 11,
    DD_CD_ROM = 12, DD_CD_R = 13, DD_CD_RW = 14, DVD_RDL_Plus = 15, DVD_RWDL_Plus = 16,
    DVD_MRDL = 17, Bluray_R = 18, Bluray_RE = 19, Bluray_ROM = 20, Bluray_R_RRM = 21,
    HD_DVD_R = 22, HD_DVD_RW = 23, HD_DVD_ROM = 24, HD_DVD_RAM = 25, HD_DVD_R_DL = 26,
    HD_DVD_RW_DL = 27,
};
constexpr int Count = 28;
}

enum class MediumClass { CD, DVD, BD };

// How writing behaves on a medium of this code.
enum class WriteModel {
    ReadOnly,       // pressed discs: burning fails
    WriteOnce,      // sessions appended at the next writable address
    Sequential,     // CD-RW and alike: appendable, erasable as a whole
    Overwritable,   // formatted media: rewritten from LBA 0, blank = no file system
};

struct MediumTypeTraits {
    static bool valid(int code) { return code >= 0 && code < MediumCode::Count; }
    // 1..3 CD, 4..17 DVD, 18..27 BD/HD DVD; anything else counts as a CD.
    static MediumClass mediumClass(int code);
    // Write speed of 1x in KB/s: 150 for CDs, 4495 for BD-R/BD-RE, 1385 otherwise.
    static int speedUnit(int code);
    static bool rewritable(int code);
    static bool overwritable(int code);
    static bool appendable(int code);
    static WriteModel writeModel(int code);
    // The text reported as MediumType ("CD-R", "DVD+RW", "BD-R", ...).
    static std::string name(int code);
    // Accepts a code number or a name as name() spells it (case-insensitive).
    static std::optional<int> parse(const std::string &text);
    // Capacity in 2048-byte sectors of a blank medium of this code.
    static int64_t defaultCapacitySectors(int code);
};

} // namespace corvanth::engine
