#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

static const char* NotRegularReason(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file";
    if (info.st_size > MAX_DATA_FILE_SIZE)
        return "it is larger than 1 GiB";
    return "it is not a regular file";
}

// Opened without blocking, as a FIFO would block the open until a writer
// comes; the mode is checked on what was opened, not on the name.
FILE* PlatformOpenRegularFile(const char* path, std::string* problem)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *problem = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode) || info.st_size > MAX_DATA_FILE_SIZE) {
        *problem = NotRegularReason(info);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        *problem = std::strerror(errno);
        close(fd);
    }
    return file;
}

const char* PlatformMissingDataHint()
{
    return "The game data is made by ./play (or scripts/make-data BUILD_FOLDER) in the game's folder.";
}
