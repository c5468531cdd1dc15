/*
 * On Windows, supplies M_PI, mkdtemp and setenv; elsewhere it defines nothing.
 */
#pragma once

// The few POSIX calls and names the tests use, for their Windows build.
#ifdef _WIN32
#include <direct.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#ifndef M_PI
#define M_PI 3.14159265358979323846
#endif

inline char* mkdtemp(char* pattern)
{
    const size_t length = std::strlen(pattern);
    // As in POSIX, the name must end in six X's, which are overwritten in place.
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0)
        return nullptr;
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; attempt++) {
        for (size_t i = length - 6; i < length; i++)
            pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[pick() % 36];
        if (_mkdir(pattern) == 0)
            return pattern;
        // Only a name already taken is worth another try.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// The overwrite argument is ignored: an existing value is replaced.
inline int setenv(const char* name, const char* value, int)
{
    return _putenv_s(name, value);
}
#endif
