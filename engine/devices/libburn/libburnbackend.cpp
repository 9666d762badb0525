#include "engine/devices/libburn/libburnbackend.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/devices/libburn/libburndevice.h"
#include "engine/devices/libburn/libburnmaps.h"
#include "engine/devices/libburn/systemdrives.h"
#include "engine/devices/virtualdrivestore.h"

namespace corvanth::engine {

std::vector<std::string> LibburnBackend::opticalDeviceNodes(const std::string &devDir)
{
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(devDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int n = burnmap::srNumber("/dev/" + name);
        if (n >= 0)
            found.emplace_back(n, it->path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> nodes;
    for (auto &f : found)
        nodes.push_back(std::move(f.second));
    return nodes;
}

std::vector<std::string> LibburnBackend::stdioAddresses()
{
    std::vector<std::string> out;
    const char *list = std::getenv("CORVANTH_LIBBURN_STDIO_DRIVES");
    if (!list)
        return out;
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string path = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (!path.empty() && path.front() == '/')
            out.push_back("stdio:" + path);
    }
    return out;
}

Result<std::vector<std::shared_ptr<Device>>> LibburnBackend::drives(bool writersOnly, bool)
{
    std::vector<std::string> addresses = opticalDeviceNodes();
    for (auto &a : stdioAddresses())
        addresses.push_back(std::move(a));
    std::lock_guard guard(m_mutex);
    if (addresses.empty()) {
        m_devices.clear();
        return std::vector<std::shared_ptr<Device>>{};
    }

    // Real drives come first: /dev/srN by N, then the pseudo-drives in the
    // order they were asked for.
    std::vector<int> numbers;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const int n = burnmap::srNumber(addresses[i]);
        numbers.push_back(n >= 0 ? n : 1000 + int(i));
    }
    std::string taken;
    for (char l : VirtualDriveStore().letters())
        taken += l;
    const std::vector<char> letters = burnmap::lettersForDrives(numbers, taken);

    std::map<std::string, std::shared_ptr<LibburnDevice>> kept;
    std::vector<std::shared_ptr<Device>> out;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (letters[i] == '?')
            continue;
        auto known = m_devices.find(addresses[i]);
        std::shared_ptr<LibburnDevice> device;
        if (known != m_devices.end() && known->second->info().letter == letters[i]) {
            device = known->second;
        } else {
            const bool pseudo = addresses[i].rfind("stdio:", 0) == 0;
            DriveInfo info = pseudo ? DriveInfo{} : systemdrives::identity(addresses[i], letters[i]);
            info.letter = letters[i];
            device = std::make_shared<LibburnDevice>(addresses[i], info);
            // A real drive is known from what the system learnt of it, never
            // taken to be listed. A pseudo-drive (a file nobody else locks)
            // is grabbed a moment to learn what libburn makes of it; one
            // that cannot be is listed with its reason.
            if (pseudo) {
                auto grabbed = device->open();
                if (grabbed)
                    device->close();
                device->setListingProblem(std::move(grabbed));
            }
        }
        kept[addresses[i]] = device;
        if (writersOnly && !device->info().writer)
            continue;
        out.push_back(device);
    }
    m_devices = std::move(kept);
    return out;
}

std::shared_ptr<Device> LibburnBackend::driveByLetter(char letter)
{
    {
        std::lock_guard guard(m_mutex);
        for (auto &[address, device] : m_devices)
            if (device->info().letter == letter)
                return device;
    }
    if (opticalDeviceNodes().empty() && stdioAddresses().empty())
        return nullptr;
    auto all = drives(false, false);
    if (!all)
        return nullptr;
    for (auto &d : *all)
        if (d->info().letter == letter)
            return d;
    return nullptr;
}

} // namespace corvanth::engine
