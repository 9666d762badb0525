#pragma once
// The virtual recorders of the drive folder (VirtualDriveStore) as a device
// backend. The folder is looked up at every call, so a test can point
// CORVANTH_VRECORDER_DIR elsewhere between calls. Folder-wide injected
// faults (EnumerationFaults) show here: a failing activation and a failing
// rescan.

#include "engine/devices/devicebackend.h"

namespace corvanth::engine {

class VirtualRecorderBackend : public DeviceBackend {
public:
    Result<void> activate() override;
    Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly, bool rescan) override;
    std::shared_ptr<Device> driveByLetter(char letter) override;
};

} // namespace corvanth::engine
