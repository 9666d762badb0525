/*
 * Turns the drive folder into devices: activation and listing first check the folder's injected
 * faults, then each listed drive gets its device from recorder(). The map there holds weak
 * references only, so a recorder nobody keeps is dropped and made anew on the next lookup.
 */
#include "engine/devices/virtualrecorderbackend.h"

#include "engine/devices/deviceerrors.h"
#include "engine/devices/enumerationfaults.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

namespace corvanth::engine {

Result<void> VirtualRecorderBackend::activate()
{
    const EnumerationFaults faults = EnumerationFaults::load(VirtualDriveStore::defaultRoot());
    if (!faults.activationFailText.empty())
        return makeError(derr::ActivationFailed, faults.activationFailText);
    return {};
}

Result<std::vector<std::shared_ptr<Device>>> VirtualRecorderBackend::drives(bool writersOnly, bool rescan)
{
    VirtualDriveStore store;
    // The device-list fault is checked only on a rescan, so a plain listing never fails from it.
    if (rescan) {
        const EnumerationFaults faults = EnumerationFaults::load(store.root());
        if (faults.deviceListFailCode != 0)
            return makeError(faults.deviceListFailCode, "The drives cannot be listed");
    }
    if (auto r = store.ensureInitialized(); !r)
        return makeError(derr::DeviceListFailed, r.error().text);
    std::vector<std::shared_ptr<Device>> out;
    for (char letter : store.letters()) {
        auto info = store.loadInfo(letter);
        if (!info || (writersOnly && !info->writer))
            continue;
        // The cast below holds because recorder() makes nothing but VirtualRecorder objects.
        auto drive = recorder(store.driveDir(letter));
        // Listing the drives is what every program does as it starts.
        static_cast<VirtualRecorder &>(*drive).removeEndedWritersFiles();
        out.push_back(std::move(drive));
    }
    return out;
}

std::shared_ptr<Device> VirtualRecorderBackend::driveByLetter(char letter)
{
    VirtualDriveStore store;
    auto l = VirtualDriveStore::parseLetter(std::string(1, letter));
    if (!l || !store.loadInfo(*l))
        return nullptr;
    return recorder(store.driveDir(*l));
}

std::shared_ptr<Device> VirtualRecorderBackend::recorder(const std::string &driveDir)
{
    std::lock_guard guard(m_mutex);
    // operator[] puts an empty weak_ptr in place for a new folder, so lock() gives null and a
    // recorder is made; an expired entry is overwritten the same way.
    std::weak_ptr<Device> &known = m_recorders[driveDir];
    if (auto alive = known.lock())
        return alive;
    auto made = std::make_shared<VirtualRecorder>(driveDir);
    known = made;
    return made;
}

} // namespace corvanth::engine
