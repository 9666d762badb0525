#pragma once
// Real drives through libburn as a device backend, listed before the
// virtual recorders. The drives are the /dev/srN nodes; a machine without
// any never starts libburn and lists nothing here. Each drive keeps one
// device object while its address and letter stay the same, so the drive
// is grabbed by one object at a time.
//
// CORVANTH_LIBBURN_STDIO_DRIVES lists regular files (':'-separated) to be
// offered as "stdio:" pseudo-drives after the real ones: libburn writes
// them as it would a medium. Meant for tests and checks, not for users.

#include <map>
#include <mutex>
#include <string>

#include "engine/devices/devicebackend.h"

namespace corvanth::engine {

class LibburnDevice;

class LibburnBackend : public DeviceBackend {
public:
    Result<std::vector<std::shared_ptr<Device>>> drives(bool writersOnly, bool rescan) override;
    std::shared_ptr<Device> driveByLetter(char letter) override;

    // The /dev/srN nodes of this machine, by number.
    static std::vector<std::string> opticalDeviceNodes(const std::string &devDir = "/dev");
    // The pseudo-drive addresses ("stdio:/path") the environment asks for.
    static std::vector<std::string> stdioAddresses();

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<LibburnDevice>> m_devices; // by address
};

} // namespace corvanth::engine
