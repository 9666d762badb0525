#pragma once
// Makes the devices the component lists, from the backends of this process,
// chosen once on first use: real drives through libburn, then the virtual
// recorders of the drive folder, behind the same Device class. Drives are
// listed backend by backend, in the order of the list.

#include <memory>
#include <vector>

#include "engine/base/result.h"
#include "engine/devices/device.h"
#include "engine/devices/devicebackend.h"

namespace corvanth::engine {

struct DeviceFactory {
    // The backends, in the order their drives are listed.
    static const std::vector<std::unique_ptr<DeviceBackend>> &backends();
    // Whether every backend can work (activating the component).
    static Result<void> activate();
    // Every drive. writersOnly drops drives that cannot write; rescan is a
    // scan the user asked for. Creates the default virtual recorder on first use.
    static Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly, bool rescan = false);
    // The drive with this letter, or null.
    static std::shared_ptr<Device> driveByLetter(char letter);
};

} // namespace corvanth::engine
