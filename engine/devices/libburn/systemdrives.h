#pragma once
// What the system learnt of its optical drives when it found them: the
// identity in sysfs (/sys/class/block/srN/device/vendor, model, rev) and the
// abilities the kernel's CD-ROM driver lists (/proc/sys/dev/cdrom/info).
// Read without opening the drive, so listing drives never takes one from
// another program or from the desktop that mounted its disc.

#include <string>

#include "engine/devices/driveinfo.h"

namespace corvanth::engine::systemdrives {

// The drive behind a /dev/srN node; the texts stay empty and the drive
// counts as a writer when the system does not tell.
DriveInfo identity(const std::string &node, char letter, const std::string &sysRoot = "/sys",
                   const std::string &cdromInfo = "/proc/sys/dev/cdrom/info");

} // namespace corvanth::engine::systemdrives
