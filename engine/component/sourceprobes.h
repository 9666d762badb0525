#pragma once
// The source files a project walk is about to add, probed ahead of it on a
// few threads: a walk over a large compilation spends most of its time
// waiting for the file system to answer one stat and one access check per
// file, and those answers do not depend on each other.
//
// Each file is probed exactly as AddFile would probe it on its own (size,
// times, regular file, readable); only the moment moves, by the little the
// probes run ahead of the walk. A walk that asks for another path than the
// list expected gets nothing here and probes that file itself.
//
// Threads: construct, take() and destroy on one thread (the walk's); the
// probing threads are this object's own and end with it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/result.h"

namespace corvanth::engine {

class SourceProbes {
public:
    struct Facts {
        Result<std::uint64_t> size;
        std::time_t modified = 0;
        std::time_t accessed = 0;
    };

    // Probes `paths` in order on up to `threads` threads (0: a choice of its
    // own from the processor count).
    explicit SourceProbes(std::vector<std::string> paths, unsigned threads = 0);
    ~SourceProbes();
    SourceProbes(const SourceProbes &) = delete;
    SourceProbes &operator=(const SourceProbes &) = delete;

    // The facts of the next path of the list when `path` is that path, else
    // nothing. Either way the list moves on by one, so one call that differs
    // costs that call's own probe and no more.
    std::optional<Facts> take(const std::string &path);

    // The probe AddFile runs on a path nobody probed ahead.
    static Facts probe(const std::string &path);

private:
    struct Slot;
    void run();
    // Claims slot i for the caller; false when another thread has it.
    bool claim(std::size_t i);

    std::vector<std::string> m_paths;
    std::unique_ptr<Slot[]> m_slots;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::size_t m_cursor = 0;
    std::vector<std::thread> m_threads;
};

} // namespace corvanth::engine
