#pragma once
// What a drive tells about itself: identity texts, capability flags, whether
// it writes, and its write speeds per medium class. Plain value.

#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "engine/devices/mediumtype.h"

namespace corvanth::engine {

// The capability flags in the order the drive report lists them.
enum class Capability {
    WriteTest, UnderrunProtection,
    ReadCDR, WriteCDR, ReadCDRW, WriteCDRW, ReadDVD,
    ReadDVDR, WriteDVDR, ReadDVDRW, WriteDVDRW,
    ReadDVDRPlus, WriteDVDRPlus, ReadDVDRWPlus, WriteDVDRWPlus,
    ReadDVDDL, WriteDVDDL, ReadDVDMRDL, WriteDVDMRDL,
    ReadDVDRDLPlus, WriteDVDRDLPlus, ReadDVDRWDLPlus, WriteDVDRWDLPlus,
    ReadBlurayROM, ReadBlurayR, WriteBlurayR, ReadBlurayRE, WriteBlurayRE,
    ReadBlurayRXL, WriteBlurayRXL, ReadBlurayREXL, WriteBlurayREXL,
    ReadDVDRAM, WriteDVDRAM,
    Count_
};
inline constexpr int kCapabilityCount = int(Capability::Count_);

using Capabilities = std::bitset<kCapabilityCount>;

const char *capabilityName(Capability c);
// Comma-separated names <-> flags; unknown names are ignored.
Capabilities parseCapabilities(const std::string &list);
std::string capabilitiesText(const Capabilities &caps);

struct DriveInfo {
    char letter = '?';
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serialNumber;
    std::string connectionInterface;
    std::string physicalInterface;
    int bufferSizeKB = 0;
    int regionCode = 0;
    int regionChangesLeft = 0;
    bool writer = true;
    Capabilities capabilities;
    // Supported write speeds in KB/s for each medium class.
    std::map<MediumClass, std::vector<int>> writeSpeeds;
};

} // namespace corvanth::engine
