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

static const char* NotRegularReason(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file";
    if (S_ISREG(info.st_mode))
        return "it is larger than 1 GiB";
    return "it is not a regular file";
}

static FILE* Refuse(OpenFailure* failure, const char* reason, int fd = -1)
{
    failure->reason = reason;
    failure->missing = errno == ENOENT || errno == ENOTDIR;
    if (fd >= 0)
        close(fd);
    return nullptr;
}

// Opened without blocking, as a FIFO would block the open until a writer
// comes; the mode is checked on what was opened, not on the name.
FILE* PlatformOpenRegularFile(const char* path, OpenFailure* failure)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refuse(failure, std::strerror(errno));
    struct stat info;
    if (fstat(fd, &info) != 0)
        return Refuse(failure, std::strerror(errno), fd);
    errno = 0;
    if (!S_ISREG(info.st_mode) || info.st_size > MAX_DATA_FILE_SIZE)
        return Refuse(failure, NotRegularReason(info), fd);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    return file ? file : Refuse(failure, std::strerror(errno), fd);
}

const char* PlatformMissingDataHint()
{
    return "The game data is made by ./play in the game's folder, or by scripts/make-data BUILD_FOLDER.";
}
