#include "engine/devices/libburn/libburnmaps.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

#include "engine/devices/deviceerrors.h"

namespace corvanth::engine::burnmap {

int mediumCodeForProfile(int profile)
{
    using namespace MediumCode;
    struct Row { int profile; int code; };
    // Restricted overwrite (0x13) and sequential (0x14) DVD-RW are different
    // media to the programs: one is rewritten in place, the other appended.
    static constexpr Row rows[] = {
        {0x08, CD_ROM}, {0x09, CD_R}, {0x0a, CD_RW},
        {0x10, DVD_ROM}, {0x11, DVD_R}, {0x12, DVD_RAM},
        {0x13, DVD_RW_RO}, {0x14, DVD_RW_SR}, {0x15, DVD_MRDL}, {0x16, DVD_MRDL},
        {0x17, DVD_RWDL_Plus}, {0x1a, DVD_PLUS_RW}, {0x1b, DVD_PLUS_R},
        {0x2a, DVD_RWDL_Plus}, {0x2b, DVD_RDL_Plus},
        {0x40, Bluray_ROM}, {0x41, Bluray_R}, {0x42, Bluray_R_RRM}, {0x43, Bluray_RE},
        {0x50, HD_DVD_ROM}, {0x51, HD_DVD_R}, {0x52, HD_DVD_RAM}, {0x53, HD_DVD_RW},
        {0x58, HD_DVD_R_DL}, {0x5a, HD_DVD_RW_DL},
    };
    for (const Row &r : rows)
        if (r.profile == profile)
            return r.code;
    return Unknown;
}

double libburnOneX(MediumClass c)
{
    switch (c) {
    case MediumClass::CD: return 176.4;
    case MediumClass::DVD: return 1385.0;
    case MediumClass::BD: return 4496.0;
    }
    return 1385.0;
}

static int programOneX(MediumClass c)
{
    return c == MediumClass::CD ? kCdSpeedUnit : c == MediumClass::BD ? kBdSpeedUnit : kDvdSpeedUnit;
}

int toProgramKBps(int libburnKBps, MediumClass c)
{
    if (libburnKBps <= 0)
        return 0;
    return int(std::lround(libburnKBps / libburnOneX(c) * programOneX(c)));
}

int toLibburnKBps(int programKBps, MediumClass c)
{
    if (programKBps == -1 || programKBps == 0)
        return 0;
    if (programKBps == 1)
        return -1;
    if (programKBps < 0)
        return 0;
    // Round up, but not past what a whole-x request means: 4x CD is 706.
    const double exact = programKBps / double(programOneX(c)) * libburnOneX(c);
    return int(std::ceil(exact - 1e-9));
}

std::vector<char> lettersForDrives(std::vector<int> srNumbers, const std::string &taken)
{
    std::vector<int> order = srNumbers;
    std::sort(order.begin(), order.end());
    std::vector<char> letters(srNumbers.size(), '?');
    char next = 'D';
    for (int n : order) {
        while (next <= 'Z' && taken.find(next) != std::string::npos)
            ++next;
        if (next > 'Z')
            break;
        for (std::size_t i = 0; i < srNumbers.size(); ++i)
            if (srNumbers[i] == n && letters[i] == '?') {
                letters[i] = next++;
                break;
            }
    }
    return letters;
}

int srNumber(const std::string &devicePath)
{
    static const std::string prefix = "/dev/sr";
    if (devicePath.rfind(prefix, 0) != 0 || devicePath.size() == prefix.size()
        || devicePath.size() > prefix.size() + 3)
        return -1;
    int n = 0;
    for (std::size_t i = prefix.size(); i < devicePath.size(); ++i) {
        if (devicePath[i] < '0' || devicePath[i] > '9')
            return -1;
        n = n * 10 + (devicePath[i] - '0');
    }
    return n;
}

std::string openErrorText(int errnoValue, const std::string &devicePath, const std::string &groupName)
{
    switch (errnoValue) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return "No permission to use the drive " + devicePath + "."
               + (groupName.empty() ? std::string(" Ask the administrator for access to the device.")
                                    : " Members of the group \"" + groupName
                                          + "\" may use it: add your user to that group and log in again.");
    case EBUSY:
        return "The drive " + devicePath + " is in use by another program. Close that program and try again.";
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return "There is no drive at " + devicePath + ".";
    case ENOMEDIUM:
        return "There is no disc in the drive " + devicePath + ".";
    default:
        return "The drive " + devicePath + " could not be opened: " + std::strerror(errnoValue) + ".";
    }
}

std::string deviceGroup(const std::string &devicePath)
{
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0)
        return {};
    if (const struct group *g = ::getgrgid(st.st_gid))
        return g->gr_name;
    return {};
}

int openErrorCode(int errnoValue)
{
    switch (errnoValue) {
    case 0: return 0;
    case EBUSY: return derr::DeviceBusy;
    case ENOENT: case ENXIO: case ENODEV: return derr::InvalidDevice;
    case ENOMEDIUM: return derr::NoMedium;
    default: return derr::ActivationFailed;
    }
}

} // namespace corvanth::engine::burnmap
