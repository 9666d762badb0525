#pragma once
// The pure translations between libburn and the engine: MMC profiles to
// medium type codes, libburn's speeds (1000 bytes/s, 1x CD = 176.4) to the
// programs' KB/s (1x = 150 / 1385 / 4495), the letters of real drives and
// the texts of the errors a user meets opening a drive on Linux.
// No libburn calls here, so every row is testable without a drive.

#include <string>
#include <vector>

#include "engine/devices/mediumtype.h"

namespace corvanth::engine::burnmap {

// The medium type code of an MMC current profile; 0 (Unknown) for none
// (0x0000) and for profiles outside the table.
int mediumCodeForProfile(int profile);

// libburn's kB/s of 1x for a class of medium.
double libburnOneX(MediumClass c);
// A speed libburn reports (kB/s) in the programs' KB/s, rounded to the
// nearest whole KB/s.
int toProgramKBps(int libburnKBps, MediumClass c);
// A requested speed for burn_drive_set_speed: -1 or 0 asks for the fastest
// (libburn 0), 1 for the slowest (libburn -1), anything else is converted
// and rounded up as libburn wants fractional speeds.
int toLibburnKBps(int programKBps, MediumClass c);

// Letters for real drives given their /dev/srN numbers: in order of N from
// 'D', skipping letters in `taken` (the virtual recorders'), so a drive keeps
// its letter while the set of drives stays the same. A number that finds no
// free letter up to 'Z' gets '?' and is not listed.
std::vector<char> lettersForDrives(std::vector<int> srNumbers, const std::string &taken);

// The /dev/srN number of a device path, or -1.
int srNumber(const std::string &devicePath);

// Why a drive could not be opened, from the errno of open(2), for the user:
// no permission (naming the group that owns the device when known), held by
// another program, no drive at all. Empty for 0.
std::string openErrorText(int errnoValue, const std::string &devicePath, const std::string &groupName);
// The name of the group that owns a device node (the group whose members
// may use it); empty when it cannot be told.
std::string deviceGroup(const std::string &devicePath);
// The engine error code for the same errno (derr::*).
int openErrorCode(int errnoValue);

} // namespace corvanth::engine::burnmap
