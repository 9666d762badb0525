#include "engine/devices/devicefactory.h"

#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

namespace corvanth::engine {

Result<std::vector<std::shared_ptr<Device>>> DeviceFactory::drives(bool writersOnly)
{
    VirtualDriveStore store;
    if (auto r = store.ensureInitialized(); !r)
        return r.error();
    std::vector<std::shared_ptr<Device>> out;
    for (char letter : store.letters()) {
        auto info = store.loadInfo(letter);
        if (!info || (writersOnly && !info->writer))
            continue;
        out.push_back(std::make_shared<VirtualRecorder>(store.driveDir(letter)));
    }
    return out;
}

std::shared_ptr<Device> DeviceFactory::driveByLetter(char letter)
{
    VirtualDriveStore store;
    auto l = VirtualDriveStore::parseLetter(std::string(1, letter));
    if (!l || !store.loadInfo(*l))
        return nullptr;
    return std::make_shared<VirtualRecorder>(store.driveDir(*l));
}

} // namespace corvanth::engine
