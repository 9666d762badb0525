#include "engine/devices/mediumtype.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvanth::engine {

namespace {

constexpr int64_t kCdSectors = 359999;
constexpr int64_t kDvdSectors = 2297888;
constexpr int64_t kDlSectors = 4173824;
constexpr int64_t kBdSectors = 12219392;

using C = MediumClass;
using W = WriteModel;
namespace M = MediumCode;

// code, name, class, 1x, rewritable, overwritable, appendable, write model, capacity, size
constexpr std::array<MediumTraits, M::Count> kTable = {{
    {M::Unknown, "Unknown", C::CD, kDvdSpeedUnit, false, false, false, W::ReadOnly, 0, DiscSizeRow::None},
    {M::CD_ROM, "CD-ROM", C::CD, kCdSpeedUnit, false, false, false, W::ReadOnly, kCdSectors, DiscSizeRow::CD},
    {M::CD_R, "CD-R", C::CD, kCdSpeedUnit, false, false, true, W::WriteOnce, kCdSectors, DiscSizeRow::CD},
    {M::CD_RW, "CD-RW", C::CD, kCdSpeedUnit, true, false, true, W::Sequential, kCdSectors, DiscSizeRow::CD},
    {M::DVD_ROM, "DVD-ROM", C::DVD, kDvdSpeedUnit, false, false, false, W::ReadOnly, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_R, "DVD-R", C::DVD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_RAM, "DVD-RAM", C::DVD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_RW_RO, "DVD-RW", C::DVD, kDvdSpeedUnit, true, true, false, W::Overwritable, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_RW, "DVD-RW", C::DVD, kDvdSpeedUnit, true, true, false, W::Overwritable, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_RW_SR, "DVD-RW", C::DVD, kDvdSpeedUnit, true, true, false, W::Overwritable, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_PLUS_RW, "DVD+RW", C::DVD, kDvdSpeedUnit, true, true, false, W::Overwritable, kDvdSectors, DiscSizeRow::DVD},
    {M::DVD_PLUS_R, "DVD+R", C::DVD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kDvdSectors, DiscSizeRow::DVD},
    {M::DD_CD_ROM, "DDCD-ROM", C::DVD, kDvdSpeedUnit, false, false, false, W::ReadOnly, kCdSectors, DiscSizeRow::None},
    {M::DD_CD_R, "DDCD-R", C::DVD, kDvdSpeedUnit, false, false, false, W::WriteOnce, kCdSectors, DiscSizeRow::None},
    {M::DD_CD_RW, "DDCD-RW", C::DVD, kDvdSpeedUnit, false, false, false, W::Sequential, kCdSectors, DiscSizeRow::None},
    {M::DVD_RDL_Plus, "DVD+R DL", C::DVD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kDlSectors, DiscSizeRow::DVD_DL},
    {M::DVD_RWDL_Plus, "DVD+RW DL", C::DVD, kDvdSpeedUnit, true, true, false, W::Overwritable, kDlSectors, DiscSizeRow::DVD_DL},
    {M::DVD_MRDL, "DVD-R DL", C::DVD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kDlSectors, DiscSizeRow::DVD_DL},
    {M::Bluray_R, "BD-R", C::BD, kBdSpeedUnit, false, false, true, W::WriteOnce, kBdSectors, DiscSizeRow::BD},
    {M::Bluray_RE, "BD-RE", C::BD, kBdSpeedUnit, true, true, false, W::Overwritable, kBdSectors, DiscSizeRow::BD},
    {M::Bluray_ROM, "BD-ROM", C::BD, kDvdSpeedUnit, false, false, false, W::ReadOnly, kBdSectors, DiscSizeRow::BD},
    {M::Bluray_R_RRM, "BD-R RRM", C::BD, kDvdSpeedUnit, false, false, true, W::WriteOnce, kBdSectors, DiscSizeRow::BD},
    {M::HD_DVD_R, "HD DVD-R", C::BD, kDvdSpeedUnit, false, false, false, W::WriteOnce, kDvdSectors, DiscSizeRow::None},
    {M::HD_DVD_RW, "HD DVD-RW", C::BD, kDvdSpeedUnit, false, false, false, W::Sequential, kDvdSectors, DiscSizeRow::None},
    {M::HD_DVD_ROM, "HD DVD-ROM", C::BD, kDvdSpeedUnit, false, false, false, W::ReadOnly, kDvdSectors, DiscSizeRow::None},
    {M::HD_DVD_RAM, "HD DVD-RAM", C::BD, kDvdSpeedUnit, false, false, false, W::Sequential, kDvdSectors, DiscSizeRow::None},
    {M::HD_DVD_R_DL, "HD DVD-R DL", C::BD, kDvdSpeedUnit, false, false, false, W::WriteOnce, kDlSectors, DiscSizeRow::None},
    {M::HD_DVD_RW_DL, "HD DVD-RW DL", C::BD, kDvdSpeedUnit, false, false, false, W::Sequential, kDlSectors, DiscSizeRow::None},
}};

// Every row sits at its own code, so of() can index.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < M::Count; ++i)
        if (kTable[size_t(i)].code != i)
            return false;
    return true;
}
static_assert(rowsInOrder());

// Names that are ambiguous above (the three DVD-RW flavours) get a
// distinguishing alias for parsing.
struct Alias { const char *text; int code; };
const Alias kAliases[] = {
    {"DVD-RW-RO", M::DVD_RW_RO},
    {"DVD-RW", M::DVD_RW},
    {"DVD-RW-SR", M::DVD_RW_SR},
};

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

const MediumTraits &MediumTypeTraits::of(int code)
{
    return kTable[valid(code) ? size_t(code) : 0];
}

int MediumTypeTraits::discSizeRow(int code, int64_t mediumBytes)
{
    int row = of(code).sizeRow;
    if (row == DiscSizeRow::BD)
        while (row + 1 < DiscSizeRow::Count && mediumBytes >= kDiscSizes[row + 1].bytes)
            ++row;
    return row;
}

int64_t MediumTypeTraits::discSizeBytes(int row)
{
    return row >= 0 && row < DiscSizeRow::Count ? kDiscSizes[row].bytes : 0;
}

int MediumTypeTraits::layers(int code, int64_t mediumBytes)
{
    const int row = discSizeRow(code, mediumBytes);
    return row == DiscSizeRow::None ? 0 : kDiscSizes[row].layers;
}

std::optional<int> MediumTypeTraits::parse(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        if (text.size() > 3)
            return std::nullopt;
        int code = std::stoi(text);
        return valid(code) ? std::optional<int>(code) : std::nullopt;
    }
    const std::string wanted = upper(text);
    for (const Alias &a : kAliases)
        if (wanted == a.text)
            return a.code;
    for (int code = 1; code < M::Count; ++code)
        if (upper(kTable[size_t(code)].name) == wanted)
            return code;
    return std::nullopt;
}

} // namespace corvanth::engine
