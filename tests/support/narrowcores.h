#pragma once
// Runs a body on a thread of its own whose affinity mask holds only the
// first `cores` CPUs of the caller's, then gives the thread its old mask
// back; the caller's mask is never touched. False when the mask could not
// be narrowed (fewer CPUs than asked, or the system refuses).

#include <sched.h>

#include <functional>
#include <thread>

namespace corvanth::testing {

inline bool onNarrowedCores(int cores, const std::function<void()> &body)
{
    bool narrowed = false;
    std::thread t([&] {
        cpu_set_t old;
        CPU_ZERO(&old);
        if (::sched_getaffinity(0, sizeof old, &old) != 0 || CPU_COUNT(&old) < cores)
            return;
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &old)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        }
        if (::sched_setaffinity(0, sizeof few, &few) != 0)
            return;
        narrowed = true;
        body();
        ::sched_setaffinity(0, sizeof old, &old);
    });
    t.join();
    return narrowed;
}

} // namespace corvanth::testing
