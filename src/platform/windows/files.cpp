#include <direct.h>
#include <windows.h>

#include <cstdlib>

#include "platform/game_folders.h"
#include "platform/platform.h"

// Windows takes the game's own names, backslashes and all, in the game's folders.
std::string PlatformFilePath(const char* gamePath)
{
    return PlatformJoinPath(GameFolderOf(gamePath), gamePath);
}

FILE* PlatformOpenFile(const char* gamePath, const char* mode)
{
    return std::fopen(PlatformFilePath(gamePath).c_str(), mode);
}

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string PlatformJoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return IsSeparator(folder.back()) || folder.back() == ':' ? folder + name : folder + "\\" + name;
}

// The ANSI names that fopen takes.
std::string PlatformExecutableFolder()
{
    std::string path(32768, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), (DWORD)path.size());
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
    for (size_t i = 1; i < hostPath.size(); i++)
        if (IsSeparator(hostPath[i]))
            CreateDirectoryA(hostPath.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(hostPath.c_str(), nullptr);
    return PlatformIsFolder(hostPath);
}
