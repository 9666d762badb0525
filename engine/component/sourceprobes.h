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
// The paths come one by one from the caller's list as the probes need
// them, at most a window's worth ahead of the walk: a compilation of
// millions of files is not copied whole to be probed.
//
// Threads: construct, take() and destroy on one thread (the walk's); the
// probing threads are this object's own and end with it. The list is read
// on those threads, one call at a time, until this object is destroyed.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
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

    // Gives the next path of the list, or false at its end.
    using NextPath = std::function<bool(std::string &path)>;

    // Paths the probes run ahead of the walk at most.
    static constexpr std::size_t Window = 4096;

    // Probes the paths `next` gives, in order, on up to `threads` threads
    // (0: a choice of its own from the processor count).
    explicit SourceProbes(NextPath next, unsigned threads = 0);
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

    NextPath m_next;
    std::unique_ptr<Slot[]> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_room; // the walk took a path: a slot is free
    // Under m_mutex: paths drawn from the list, paths the walk has taken,
    // whether the list has ended, whether the probes stop.
    std::size_t m_drawn = 0;
    std::size_t m_taken = 0;
    int m_sleeping = 0; // threads waiting for room
    bool m_ended = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvanth::engine
