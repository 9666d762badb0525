#pragma once
// The virtual recorders of the drive folder (VirtualDriveStore) as a device
// backend. The folder is looked up at every call, so a test can point
// CORVANTH_VRECORDER_DIR elsewhere between calls. Folder-wide injected
// faults (EnumerationFaults) show here: a failing activation and a failing
// rescan. A drive folder has one device object in the process while anyone
// keeps it, so that uses of it from the component and a disc view count
// together and never shut each other out.

#include <map>
#include <mutex>
#include <string>

#include "engine/devices/devicebackend.h"

namespace corvanth::engine {

class VirtualRecorderBackend : public DeviceBackend {
public:
    Result<void> activate() override;
    Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly, bool rescan) override;
    std::shared_ptr<Device> driveByLetter(char letter) override;

private:
    std::shared_ptr<Device> recorder(const std::string &driveDir);

    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<Device>> m_recorders;
};

} // namespace corvanth::engine
