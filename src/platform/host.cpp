// The host system's calls beyond standard C++, for a POSIX host.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

int PlatformSilenceStandardError()
{
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the old stream can be brought back. If dup failed, standard error stays
    // as it is and the -1 returned makes the restore do nothing.
    if (saved >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    if (null >= 0)
        close(null);
    return saved;
}

void PlatformRestoreStandardError(int saved)
{
    if (saved < 0)
        return;
    // Flushed before the switch, so text still buffered goes to the silenced stream.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

bool PlatformChangeDirectory(const char* path)
{
    return chdir(path) == 0;
}

void PlatformSetEnvironment(const char* name, const char* value)
{
    setenv(name, value, 1);
}
