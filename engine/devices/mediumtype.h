#pragma once
// The medium type codes 0..27 and everything derived from a code: its text,
// disc class, the write speed of 1x, which sets it belongs to (rewritable,
// overwritable, appendable), how writing behaves and its blank capacity. One
// table answers all of them, so the recorder, the component and the programs
// (through TFoxBurnerSDK::MediumTraits) never disagree about a code.
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace corvanth::engine {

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

// 1..3 CD, 4..17 DVD, 18..27 Blu-ray and HD DVD; no medium and codes outside
// the table count as CD.
enum class MediumClass { CD, DVD, BD };

// How writing behaves on a medium of this code.
enum class WriteModel {
    ReadOnly,       // pressed discs: burning fails
    WriteOnce,      // sessions appended at the next writable address
    Sequential,     // CD-RW and alike: appendable, erasable as a whole
    Overwritable,   // formatted media: rewritten from LBA 0, blank = no file system
};

// Write speed of 1x in KB/s per class of medium.
inline constexpr int kCdSpeedUnit = 150;
inline constexpr int kDvdSpeedUnit = 1385;
inline constexpr int kBdSpeedUnit = 4495;

// The standard disc sizes, smallest first: what the programs offer in
// their disc-size lists and measure a compilation or an image against.
namespace DiscSizeRow {
enum : int { None = -1, CD = 0, DVD = 1, DVD_DL = 2, BD = 3, BD_DL = 4, BD_XL = 5, BD_XL4 = 6 };
constexpr int Count = 7;
}
struct DiscSize {
    int64_t bytes;     // what a disc of the size holds
    int layers;        // recording layers
};
inline constexpr DiscSize kDiscSizes[DiscSizeRow::Count] = {
    {737277952LL, 1}, {4706074624LL, 1}, {8547991552LL, 2}, {25025314816LL, 1},
    {50050629632LL, 2}, {100103356416LL, 3}, {128001769472LL, 4},
};

// One row of the table.
struct MediumTraits {
    int code = MediumCode::Unknown;
    const char *name = "Unknown";     // the MediumType text
    MediumClass mediumClass = MediumClass::CD;
    int speedUnit = kDvdSpeedUnit;    // KB/s of 1x: 150 codes 1-3, 4495 codes 18-19, 1385 every other
    bool rewritable = false;          // erasable; the erase offer
    bool overwritable = false;        // rewritten in place; blank = no file system on track 1
    bool appendable = false;          // takes another session at the next writable address
    WriteModel writeModel = WriteModel::ReadOnly;
    int64_t capacitySectors = 0;      // a blank medium's room in 2048-byte sectors
    // The smallest standard size a medium of this code is (DiscSizeRow);
    // a Blu-ray disc's layers, which its size tells, make it larger.
    int sizeRow = DiscSizeRow::None;
};

struct MediumTypeTraits {
    static bool valid(int code) { return code >= 0 && code < MediumCode::Count; }
    // The row of a code; codes outside the table get the row of Unknown.
    static const MediumTraits &of(int code);

    static MediumClass mediumClass(int code) { return of(code).mediumClass; }
    static int speedUnit(int code) { return of(code).speedUnit; }
    static bool rewritable(int code) { return of(code).rewritable; }
    static bool overwritable(int code) { return of(code).overwritable; }
    static bool appendable(int code) { return of(code).appendable; }
    static WriteModel writeModel(int code) { return of(code).writeModel; }
    static std::string name(int code) { return of(code).name; }
    static int64_t defaultCapacitySectors(int code) { return of(code).capacitySectors; }
    // The standard size of a medium of this code holding mediumBytes in
    // all (a Blu-ray disc's size tells its layers); DiscSizeRow::None for
    // media of no standard size.
    static int discSizeRow(int code, int64_t mediumBytes);
    // The bytes of a standard size; 0 for a row outside the list.
    static int64_t discSizeBytes(int row);
    // Recording layers of such a medium; 0 for media of no standard size.
    static int layers(int code, int64_t mediumBytes);
    // Accepts a code number or a name as name() spells it (case-insensitive).
    static std::optional<int> parse(const std::string &text);
};

} // namespace corvanth::engine
