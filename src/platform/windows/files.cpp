#include "platform/platform.h"

// Windows takes the game's own names: backslashes, relative to the working directory.
std::string PlatformFilePath(const char* gamePath)
{
    return gamePath;
}

FILE* PlatformOpenFile(const char* gamePath, const char* mode)
{
    return std::fopen(gamePath, mode);
}
