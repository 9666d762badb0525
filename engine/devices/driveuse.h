#pragma once
// One use of a device: a job, a disc reading, an erase or an eject. The
// first use of a device opens it and the last one to end closes it, so a
// real drive is held (and locked against other programs and the desktop's
// mounting) only while something of ours needs it, as a desktop shares a
// drive. Uses may begin and end on any thread.

#include <cstdint>
#include <memory>

#include "engine/base/result.h"
#include "engine/devices/device.h"

namespace corvanth::engine {

class DriveUse {
public:
    DriveUse() = default;
    ~DriveUse();
    DriveUse(DriveUse &&other) noexcept;
    DriveUse &operator=(DriveUse &&other) noexcept;
    DriveUse(const DriveUse &) = delete;
    DriveUse &operator=(const DriveUse &) = delete;

    // Begins a use; fails with the device's reason (busy, permission) when
    // it is the first and the device cannot be opened.
    static Result<DriveUse> begin(std::shared_ptr<Device> device);
    // The device, in use until the last copy of the pointer is dropped.
    static Result<std::shared_ptr<Device>> held(std::shared_ptr<Device> device);

    const std::shared_ptr<Device> &device() const { return m_device; }
    explicit operator bool() const { return bool(m_device); }
    void end();

    // Drives (shared devices) of this process open now, and opened since
    // the process began: what the tests watch to see a drive given back.
    static int drivesOpen();
    static uint64_t drivesOpened();

private:
    std::shared_ptr<Device> m_device;
};

} // namespace corvanth::engine
