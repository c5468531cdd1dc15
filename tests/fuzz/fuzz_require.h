#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under fuzzing: the fuzzer takes the abort
// as a crash and keeps the input.
inline void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}
