#include "engine/devices/mediumtype.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvanth::engine {

namespace {

const std::array<const char *, MediumCode::Count> kNames = {
    "Unknown", "CD-ROM", "CD-R", "CD-RW", "DVD-ROM", "DVD-R", "DVD-RAM",
    "DVD-RW", "DVD-RW", "DVD-RW", "DVD+RW", "DVD+R",
    "DDCD-ROM", "DDCD-R", "DDCD-RW", "DVD+R DL", "DVD+RW DL",
    "DVD-R DL", "BD-R", "BD-RE", "BD-ROM", "BD-R RRM",
    "HD DVD-R", "HD DVD-RW", "HD DVD-ROM", "HD DVD-RAM", "HD DVD-R DL",
    "HD DVD-RW DL",
};

// Names that are ambiguous above (the three DVD-RW flavours) get a
// distinguishing alias for parsing.
struct Alias { const char *text; int code; };
const Alias kAliases[] = {
    {"DVD-RW-RO", MediumCode::DVD_RW_RO},
    {"DVD-RW", MediumCode::DVD_RW},
    {"DVD-RW-SR", MediumCode::DVD_RW_SR},
};

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

MediumClass MediumTypeTraits::mediumClass(int code)
{
    if (code >= 4 && code <= 17)
        return MediumClass::DVD;
    if (code >= 18 && code <= 27)
        return MediumClass::BD;
    return MediumClass::CD;
}

int MediumTypeTraits::speedUnit(int code)
{
    if (code >= 1 && code <= 3)
        return 150;
    if (code == 18 || code == 19)
        return 4495;
    if (code == 0 || code >= MediumCode::Count)
        return 150;
    return 1385;
}

bool MediumTypeTraits::rewritable(int code)
{
    switch (code) {
    case 3: case 7: case 8: case 9: case 10: case 16: case 19: return true;
    default: return false;
    }
}

bool MediumTypeTraits::overwritable(int code)
{
    return code != MediumCode::CD_RW && rewritable(code);
}

bool MediumTypeTraits::appendable(int code)
{
    switch (code) {
    case 2: case 3: case 5: case 6: case 11: case 15: case 17: case 18: case 21: return true;
    default: return false;
    }
}

WriteModel MediumTypeTraits::writeModel(int code)
{
    if (overwritable(code))
        return WriteModel::Overwritable;
    if (code == MediumCode::CD_RW || code == MediumCode::DD_CD_RW || code == MediumCode::HD_DVD_RW
        || code == MediumCode::HD_DVD_RW_DL || code == MediumCode::HD_DVD_RAM)
        return WriteModel::Sequential;
    switch (code) {
    case 0: case 1: case 4: case 12: case 20: case 24:
        return WriteModel::ReadOnly;
    default:
        return WriteModel::WriteOnce;
    }
}

std::string MediumTypeTraits::name(int code)
{
    return valid(code) ? kNames[size_t(code)] : kNames[0];
}

std::optional<int> MediumTypeTraits::parse(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        int code = std::stoi(text);
        return valid(code) ? std::optional<int>(code) : std::nullopt;
    }
    const std::string wanted = upper(text);
    for (const Alias &a : kAliases)
        if (wanted == a.text)
            return a.code;
    for (int code = 1; code < MediumCode::Count; ++code)
        if (upper(kNames[size_t(code)]) == wanted)
            return code;
    return std::nullopt;
}

int64_t MediumTypeTraits::defaultCapacitySectors(int code)
{
    switch (code) {
    case 1: case 2: case 3: case 12: case 13: case 14: return 359999;
    case 15: case 16: case 17: case 26: case 27: return 4173824;
    case 18: case 19: case 20: case 21: return 12219392;
    case 0: return 0;
    default: return 2297888;
    }
}

} // namespace corvanth::engine
