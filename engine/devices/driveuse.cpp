/*
 * Counts uses per device under the device's shared mutex. The count leaving zero opens the device,
 * and returning to zero closes it. Two process-wide atomics count shared devices open now and
 * opened in total.
 */
#include "engine/devices/driveuse.h"

#include "engine/devices/deviceerrors.h"

#include <atomic>

namespace corvanth::engine {

namespace {

std::atomic<int> g_open{0};
std::atomic<uint64_t> g_opened{0};

} // namespace

DriveUse::~DriveUse() { end(); }

// The moved-from use keeps a null device, so its destructor's end() does nothing and the count is
// not lowered twice.
DriveUse::DriveUse(DriveUse &&other) noexcept : m_device(std::move(other.m_device)) {}

DriveUse &DriveUse::operator=(DriveUse &&other) noexcept
{
    if (this != &other) {
        end();
        m_device = std::move(other.m_device);
    }
    return *this;
}

Result<DriveUse> DriveUse::begin(std::shared_ptr<Device> device)
{
    if (!device)
        return makeError(derr::InvalidDevice, "There is no device");
    {
        std::lock_guard guard(device->m_uses->mutex);
        // Opening and counting happen under one lock, so two threads beginning together open the
        // device once. A failed open returns before the count rises, leaving it at zero.
        if (device->m_uses->count == 0) {
            if (auto r = device->open(); !r)
                return r.error();
            if (device->shared()) {
                ++g_open;
                ++g_opened;
            }
        }
        ++device->m_uses->count;
    }
    DriveUse use;
    use.m_device = std::move(device);
    return use;
}

Result<std::shared_ptr<Device>> DriveUse::held(std::shared_ptr<Device> device)
{
    auto use = begin(std::move(device));
    if (!use)
        return use.error();
    // The aliasing shared_ptr constructor makes the result point at the device while owning the
    // DriveUse, so dropping the last copy ends the use.
    auto keeper = std::make_shared<DriveUse>(std::move(use.value()));
    Device *raw = keeper->m_device.get();
    return std::shared_ptr<Device>(std::move(keeper), raw);
}

void DriveUse::end()
{
    if (!m_device)
        return;
    {
        std::lock_guard guard(m_device->m_uses->mutex);
        if (--m_device->m_uses->count == 0) {
            m_device->close();
            if (m_device->shared())
                --g_open;
        }
    }
    m_device.reset();
}

int DriveUse::drivesOpen() { return g_open.load(); }

uint64_t DriveUse::drivesOpened() { return g_opened.load(); }

} // namespace corvanth::engine
