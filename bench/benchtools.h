#pragma once
// What the hand-run benchmarks share: the folder and --keep options, a
// stopwatch that ends the run when its step fails, and an observer that
// wants nothing from a write.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/devices/device.h"

namespace bench {

struct FolderArgs {
    std::string dir;
    bool keep = false;
};

// --dir FOLDER (else `folder`) and --keep (leave the files for a look).
inline FolderArgs folderArgs(int argc, char **argv, const std::string &folder)
{
    FolderArgs a{folder, false};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc)
            a.dir = argv[++i];
        else if (arg == "--keep")
            a.keep = true;
    }
    return a;
}

// Seconds `work` took; a step that fails ends the benchmark.
inline double seconds(const std::function<bool()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    if (!work()) {
        std::fprintf(stderr, "step failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class QuietObserver : public corvanth::engine::WriteObserver {
public:
    void progress(uint64_t, uint64_t) override {}
    void finalizing() override {}
    bool canceled() const override { return false; }
};

} // namespace bench
