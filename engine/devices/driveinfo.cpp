/*
 * Converts capability flags to and from their names through one table indexed by the Capability
 * value, so flag i is named kNames[i] in both directions.
 */
#include "engine/devices/driveinfo.h"

#include <sstream>

namespace corvanth::engine {

namespace {

// The order must match the Capability enum entry for entry; reordering either one renames flags in
// any saved text.
const char *const kNames[kCapabilityCount] = {
    "WriteTest", "UnderrunProtection",
    "ReadCDR", "WriteCDR", "ReadCDRW", "WriteCDRW", "ReadDVD",
    "ReadDVDR", "WriteDVDR", "ReadDVDRW", "WriteDVDRW",
    "ReadDVDRPlus", "WriteDVDRPlus", "ReadDVDRWPlus", "WriteDVDRWPlus",
    "ReadDVDDL", "WriteDVDDL", "ReadDVDMRDL", "WriteDVDMRDL",
    "ReadDVDRDLPlus", "WriteDVDRDLPlus", "ReadDVDRWDLPlus", "WriteDVDRWDLPlus",
    "ReadBlurayROM", "ReadBlurayR", "WriteBlurayR", "ReadBlurayRE", "WriteBlurayRE",
    "ReadBlurayRXL", "WriteBlurayRXL", "ReadBlurayREXL", "WriteBlurayREXL",
    "ReadDVDRAM", "WriteDVDRAM",
};

} // namespace

const char *capabilityName(Capability c)
{
    const int i = int(c);
    // Values outside the table, such as Count_, get an empty name.
    return i >= 0 && i < kCapabilityCount ? kNames[i] : "";
}

Capabilities parseCapabilities(const std::string &list)
{
    Capabilities caps;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Items are trimmed of spaces and blank items skipped. Matching is exact and
        // case-sensitive, so " WriteCDR , ReadDVD" sets two flags while "writecdr" sets none.
        const auto b = item.find_first_not_of(' ');
        const auto e = item.find_last_not_of(' ');
        if (b == std::string::npos)
            continue;
        item = item.substr(b, e - b + 1);
        for (int i = 0; i < kCapabilityCount; ++i)
            if (item == kNames[i])
                caps.set(size_t(i));
    }
    return caps;
}

std::string capabilitiesText(const Capabilities &caps)
{
    std::string out;
    // Names come out in enum order, joined by commas without spaces, which parseCapabilities reads
    // back as the same flags.
    for (int i = 0; i < kCapabilityCount; ++i) {
        if (!caps.test(size_t(i)))
            continue;
        if (!out.empty())
            out += ',';
        out += kNames[i];
    }
    return out;
}

} // namespace corvanth::engine
