/*
 * Fans each call out over one list of backends, built on first use and kept for the process.
 * activate stops at the first backend that fails. drives joins every backend's drives in list
 * order. driveByLetter returns the first backend's match.
 */
#include "engine/devices/devicefactory.h"

#include "engine/devices/libburn/libburnbackend.h"
#include "engine/devices/virtualrecorderbackend.h"

namespace corvanth::engine {

const std::vector<std::unique_ptr<DeviceBackend>> &DeviceFactory::backends()
{
    // A function-local static is initialised once even when several threads call first, so every
    // caller sees the same backend objects in the same order.
    static const std::vector<std::unique_ptr<DeviceBackend>> chosen = [] {
        std::vector<std::unique_ptr<DeviceBackend>> list;
        // Real drives first, so a user with a drive finds it at the top.
        list.push_back(std::make_unique<LibburnBackend>());
        list.push_back(std::make_unique<VirtualRecorderBackend>());
        return list;
    }();
    return chosen;
}

Result<void> DeviceFactory::activate()
{
    for (const auto &backend : backends())
        if (auto r = backend->activate(); !r)
            return r;
    return {};
}

Result<std::vector<std::shared_ptr<Device>>> DeviceFactory::drives(bool writersOnly, bool rescan)
{
    std::vector<std::shared_ptr<Device>> all;
    for (const auto &backend : backends()) {
        auto some = backend->drives(writersOnly, rescan);
        // One failing backend fails the whole listing, and drives already gathered from earlier
        // backends are dropped.
        if (!some)
            return some.error();
        for (auto &d : some.value())
            all.push_back(std::move(d));
    }
    return all;
}

std::shared_ptr<Device> DeviceFactory::driveByLetter(char letter)
{
    for (const auto &backend : backends())
        if (auto d = backend->driveByLetter(letter))
            return d;
    return nullptr;
}

} // namespace corvanth::engine
