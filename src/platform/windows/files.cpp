/*
 * Opens and creates the game's files, and finds or makes the folders they lie in, through the C
 * runtime and the ANSI Windows calls. Failure comes back as null, false or an empty string, and
 * the two open functions also give a reason. PlatformJoinPath takes an empty folder to mean the
 * name alone.
 */
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/game_folders.h"
#include "platform/platform.h"

// Windows takes the game's own names, backslashes and all, in the game's folders.
std::string PlatformFilePath(const char* gamePath)
{
    return PlatformJoinPath(GameFolderOf(gamePath), gamePath);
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
    // The open stream is asked rather than the path, so the answer is about the very file that
    // will be read.
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
        info.st_size > MAX_DATA_FILE_SIZE) {
        failure->reason = "it is not a regular file of at most 1 GiB";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Shared for reading only, so a second run's open fails before it empties
// the file; the share ends with the handle, also when a run is killed.
FILE* PlatformCreateOwnFile(const char* path, std::string* reason)
{
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *reason = error == ERROR_SHARING_VIOLATION ? "another run is writing it"
                  : error == ERROR_ACCESS_DENIED   ? "Permission denied"
                                                   : "Windows error " + std::to_string(error);
        return nullptr;
    }
    // OPEN_ALWAYS keeps an existing file's contents; the new handle stands at offset 0, so
    // SetEndOfFile empties it, and only once it is known to be on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK || !SetEndOfFile(handle)) {
        *reason = "it is not a regular file";
        CloseHandle(handle);
        return nullptr;
    }
    // On success the descriptor owns the handle, and the stream then owns the descriptor. Each
    // failure therefore closes just the outermost owner: _close below closes the handle too.
    const int fd = _open_osfhandle((intptr_t)handle, _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        *reason = std::strerror(errno);
        return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    if (!file) {
        *reason = std::strerror(errno);
        _close(fd);
    }
    return file;
}

const char* PlatformMissingDataHint()
{
    return "The zip holds the game data in the folder data, beside murkmoor.exe and config.lua: "
           "unpack the whole folder murkmoor and start murkmoor.exe in it.";
}

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string PlatformJoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // A bare drive gets no backslash: "C:" and "a" give "C:a", which is relative to that drive's
    // current folder, where "C:\a" would start at its root.
    return IsSeparator(folder.back()) || folder.back() == ':' ? folder + name : folder + "\\" + name;
}

// The ANSI names that fopen takes.
std::string PlatformExecutableFolder()
{
    std::string path(32768, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), (DWORD)path.size());
    // A path too long for the buffer is cut and reported with the buffer's full size, so an equal
    // length is a failure too.
    if (length == 0 || length >= path.size())
        return "";
    path.resize(length);
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? "" : path.substr(0, separator);
}

std::string PlatformPlayerFolder()
{
    const char* appData = std::getenv("APPDATA");
    return appData && appData[0] != '\0' ? PlatformJoinPath(appData, "Murkmoor") : "";
}

std::string PlatformWorkingFolder()
{
    std::string path(32768, '\0');
    if (!_getcwd(path.data(), (int)path.size()))
        return "";
    path.resize(path.find('\0'));
    return path;
}

bool PlatformIsFolder(const std::string& hostPath)
{
    const DWORD attributes = GetFileAttributesA(hostPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A drive's root ("C:\") and a share's name need no making; their folders fail harmlessly.
bool PlatformMakeFolders(const std::string& hostPath)
{
    // For "C:\a\b" this makes "C:" and "C:\a", and the call after the loop the whole path.
    // Starting at 1 passes over a leading separator, which has nothing before it.
    for (size_t i = 1; i < hostPath.size(); i++)
        if (IsSeparator(hostPath[i]))
            CreateDirectoryA(hostPath.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(hostPath.c_str(), nullptr);
    // Creating a folder that exists fails as well, so the result is judged by what is there at the
    // end.
    return PlatformIsFolder(hostPath);
}
