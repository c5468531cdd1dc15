#include <windows.h>

#include <bit>

#include "platform/platform.h"

// A process limited to some cores (start /affinity, a job object) runs on
// those only.
int32_t PlatformUsableCores()
{
    DWORD_PTR process, system;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return (int32_t)std::popcount((uint64_t)process);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return (int32_t)info.dwNumberOfProcessors;
}
