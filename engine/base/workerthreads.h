#pragma once
// Starting the few helper threads that work ahead of a walk or a writer.
// A system out of threads gives fewer, maybe none: what they would have
// done ahead is then done by the caller in its own time, never lost.
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace corvanth::engine {

// The cores the calling thread may run on (its affinity mask, which a
// container or `taskset` narrows below what the machine has), at least one:
// what every pool of helpers is sized from.
std::size_t usableCores();

// Starts up to `count` threads running `body` into `threads`; returns how
// many run.
template <class Body>
std::size_t startWorkers(std::vector<std::thread> &threads, std::size_t count, const Body &body)
{
    threads.reserve(threads.size() + count);
    try {
        for (std::size_t i = 0; i < count; ++i)
            threads.emplace_back(body);
    } catch (const std::system_error &) {
    }
    return threads.size();
}

} // namespace corvanth::engine
