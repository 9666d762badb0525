#pragma once
// Makes the devices the component lists: the virtual recorders of the drive
// folder now; real drives will be added here behind the same Device class.

#include <memory>
#include <vector>

#include "engine/devices/device.h"
#include "engine/base/result.h"

namespace corvanth::engine {

struct DeviceFactory {
    // Every drive, ordered by letter. writersOnly drops drives that cannot
    // write. Creates the default virtual recorder on first use.
    static Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly);
    // The drive with this letter, or null.
    static std::shared_ptr<Device> driveByLetter(char letter);
};

} // namespace corvanth::engine
