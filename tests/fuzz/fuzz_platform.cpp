// The few platform calls the fuzzed readers make, for a process that must
// outlive every input: an exit unwinds back to the fuzz target.

#include <cstdarg>
#include <cstdio>

#include "fuzz/fuzz_exit.h"
#include "platform/platform.h"

void PlatformWaitForKey() {}

void PlatformExit(int code)
{
    throw FuzzExit{code};
}

void PlatformFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    PlatformExit(FATAL_EXIT_STATUS);
}
