#include "platform/platform.h"

// The game names its files with backslashes; this is the one place where
// they become the host's separator.
std::string PlatformFilePath(const char* gamePath)
{
    std::string path = gamePath;
#ifndef _WIN32
    for (char& c : path)
        if (c == '\\')
            c = '/';
#endif
    return path;
}

FILE* PlatformOpenFile(const char* gamePath, const char* mode)
{
    return std::fopen(PlatformFilePath(gamePath).c_str(), mode);
}
