#pragma once
// One family of drives the engine can list: the file-backed virtual
// recorders now, real drives (through libburn) later. DeviceFactory asks
// each backend of the process in turn. Calls from the component's threads,
// one at a time.

#include <memory>
#include <vector>

#include "engine/base/result.h"
#include "engine/devices/device.h"

namespace corvanth::engine {

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    // Activating the engine: a backend that cannot work says why here.
    virtual Result<void> activate() { return {}; }
    // Every drive, in a stable order (the virtual recorders by letter).
    // writersOnly drops drives that cannot write; rescan is a scan the user
    // asked for (GetDevices), not the one activation makes.
    virtual Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly, bool rescan) = 0;
    // The drive with this letter, or null.
    virtual std::shared_ptr<Device> driveByLetter(char letter) = 0;
};

} // namespace corvanth::engine
