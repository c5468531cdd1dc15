// The host system's calls beyond standard C++, for Windows.

#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

constexpr int STANDARD_ERROR = 2;

int PlatformSilenceStandardError()
{
    // Text still buffered must reach the old target before the descriptor moves.
    std::fflush(stderr);
    int saved = _dup(STANDARD_ERROR);
    int null = _open("NUL", _O_WRONLY);
    // Without a saved copy there would be no way back, so a failed _dup leaves standard error as
    // it is.
    if (saved >= 0 && null >= 0)
        _dup2(null, STANDARD_ERROR);
    if (null >= 0)
        _close(null);
    return saved;
}

void PlatformRestoreStandardError(int saved)
{
    if (saved < 0)
        return;
    std::fflush(stderr);
    _dup2(saved, STANDARD_ERROR);
    // Descriptor 2 has its own reference now; saved is spent.
    _close(saved);
}

bool PlatformChangeDirectory(const char* path)
{
    return _chdir(path) == 0;
}

void PlatformSetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value);
}
