// The virtual recorder's state files as another process, a crash or a hand
// may leave them: medium.conf, faults.conf, drive.conf, tray.conf and
// burn.pending, read through the recorder as every program reads them.
//
// Input: the files' texts in that order, separated by lines "----".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace {

const std::string &root()
{
    static const std::string path = [] {
        std::string name = (fs::temp_directory_path() / "fuzz_recorderstate.XXXXXX").string();
        return std::string(mkdtemp(name.data()));
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char *const files[] = {"medium.conf", "faults.conf", "drive.conf", "tray.conf", "burn.pending"};
    const std::string drive = root() + "/E";
    fs::remove_all(drive);
    fs::create_directories(drive);
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::size_t at = 0;
    for (const char *name : files) {
        if (at > text.size())
            break;
        std::size_t end = text.find("\n----\n", at);
        if (end == std::string::npos)
            end = text.size();
        std::ofstream(drive + "/" + name, std::ios::binary) << text.substr(at, end - at);
        at = end + 6;
    }

    VirtualDriveStore store(root());
    store.letters();
    (void)store.loadInfo('E');
    VirtualRecorder recorder(drive);
    recorder.info();
    recorder.faults();
    recorder.trayOpen();
    (void)recorder.planWrite();
    if (auto m = recorder.medium(); m) {
        m->status();
        m->freeSectors();
        m->nextWritableLba();
        if (auto source = recorder.openMedium()) {
            std::uint8_t block[2048];
            source->readBlock(0, block);
            source->readBlock(source->blockCount() ? source->blockCount() - 1 : 0, block);
        }
    }
    recorder.writeSpeeds();
    return 0;
}
