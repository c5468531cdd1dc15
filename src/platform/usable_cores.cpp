#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/platform.h"

// A process pinned to some cores (taskset, a container's cpuset) runs on
// those only; hardware_concurrency counts the whole machine.
int32_t PlatformUsableCores()
{
#ifndef __EMSCRIPTEN__  // no affinity in WebAssembly: the browser's count
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return CPU_COUNT(&cores);
#endif
    return (int32_t)std::max(1u, std::thread::hardware_concurrency());
}
