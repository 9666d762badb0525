#include "engine/base/workerthreads.h"

#include <sched.h>

#include <cerrno>
#include <memory>

namespace corvanth::engine {

std::size_t usableCores()
{
    // A mask sized for more CPUs than the kernel knows is refused with
    // EINVAL only when it is too small; grow it until it fits.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        std::unique_ptr<cpu_set_t, void (*)(cpu_set_t *)> set(CPU_ALLOC(cpus), [](cpu_set_t *s) { CPU_FREE(s); });
        if (!set)
            return 1;
        CPU_ZERO_S(bytes, set.get());
        if (::sched_getaffinity(0, bytes, set.get()) == 0) {
            const int count = CPU_COUNT_S(bytes, set.get());
            return count > 0 ? static_cast<std::size_t>(count) : 1;
        }
        if (errno != EINVAL)
            return 1;
    }
    return 1;
}

} // namespace corvanth::engine
