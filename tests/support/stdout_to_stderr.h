#pragma once

#include <unistd.h>

#include <cstdio>

// Death tests match what the child wrote to standard error; the game's
// messages go to standard output. Call first thing inside the death test.
inline void StdoutToStderr()
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setvbuf(stdout, nullptr, _IONBF, 0);
}
