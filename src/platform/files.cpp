#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/game_folders.h"
#include "platform/platform.h"

// The game names its files with backslashes; this is the one place where
// they become the host's separator.
std::string PlatformFilePath(const char* gamePath)
{
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return PlatformJoinPath(GameFolderOf(gamePath), path);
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

// Locked before it is emptied; the lock goes with the last descriptor, so
// a run killed mid-write leaves the file free for the next. Not blocking,
// as for reading, so that a FIFO is refused rather than waited on.
FILE* PlatformCreateOwnFile(const char* path, std::string* reason)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = "it is not a regular file";
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *reason = errno == EWOULDBLOCK ? "another run is writing it" : std::strerror(errno);
    } else if (ftruncate(fd, 0) != 0) {
        *reason = std::strerror(errno);
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (FILE* file = fdopen(fd, "wb"))
            return file;
        *reason = std::strerror(errno);
    }
    close(fd);
    return nullptr;
}

const char* PlatformMissingDataHint()
{
    return "The game data is made by ./play in the game's folder, or by scripts/make-data BUILD_FOLDER.";
}

std::string PlatformJoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Linux names the running program's file in /proc, links resolved.
std::string PlatformExecutableFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || (size_t)length >= path.size())
        return "";
    path.resize((size_t)length);
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The XDG base directories: a relative XDG_CONFIG_HOME counts as unset.
std::string PlatformPlayerFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return PlatformJoinPath(config, "murkmoor");
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return PlatformJoinPath(home, ".config/murkmoor");
    return "";
}

std::string PlatformWorkingFolder()
{
    std::string path(4096, '\0');
    if (!getcwd(path.data(), path.size()))
        return "";
    path.resize(path.find('\0'));
    return path;
}

bool PlatformIsFolder(const std::string& hostPath)
{
    struct stat status;
    return stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PlatformMakeFolders(const std::string& hostPath)
{
    for (size_t slash = hostPath.find('/', 1); slash != std::string::npos; slash = hostPath.find('/', slash + 1))
        mkdir(hostPath.substr(0, slash).c_str(), 0755);
    mkdir(hostPath.c_str(), 0755);
    return PlatformIsFolder(hostPath);
}
