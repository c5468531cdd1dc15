#include "platform/platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

// Windows takes the game's own names: backslashes, relative to the working directory.
std::string PlatformFilePath(const char* gamePath)
{
    return gamePath;
}


FILE* PlatformOpenRegularFile(const char* path, OpenFailure* failure)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        failure->reason = std::strerror(errno);
        failure->missing = errno == ENOENT;
        return nullptr;
    }
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
        info.st_size > MAX_DATA_FILE_SIZE) {
        failure->reason = "it is not a regular file of at most 1 GiB";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

const char* PlatformMissingDataHint()
{
    return "The zip holds the game data in the folder data, beside murkmoor.exe and config.lua: "
           "unpack the whole folder murkmoor and start murkmoor.exe in it.";
}
