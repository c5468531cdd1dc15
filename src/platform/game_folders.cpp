/*
 * Chooses the folder the settings come from and the folder the data comes from, and keeps the pair
 * in UsedFolders. UseGameFolders builds the search list, runs the search and stores its result;
 * GameFolderOf then only picks one of the two strings by the path's prefix, without touching the
 * disk. Until UseGameFolders has run both strings are empty, which PlatformJoinPath reads as the
 * working folder.
 */
#include "platform/game_folders.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

static GameFolders UsedFolders;

static const char* const DATA_NAME = "data";

// Where the package puts config.lua and data/ beside the executable's
// folder ("../share/games/murkmoor" from /usr/games); "" for a build that
// installs nothing, such as Windows'.
static std::string InstalledFolder()
{
    std::string folder = PlatformExecutableFolder();
    std::string rest = MURKMOOR_INSTALLED_FROM_EXECUTABLE;
    if (folder.empty() || rest.empty())
        return "";
    // Each leading "../" takes one folder off the end: /usr/games with "../share/games/murkmoor"
    // becomes /usr and "share/games/murkmoor", joined to /usr/share/games/murkmoor. At the root it
    // stays at "/".
    while (rest.rfind("../", 0) == 0) {
        const size_t slash = folder.find_last_of('/');
        folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
        rest.erase(0, 3);
    }
    return PlatformJoinPath(folder, rest);
}

std::vector<std::string> ShippedGameFolders()
{
    std::vector<std::string> folders;
    for (const std::string& folder : {PlatformExecutableFolder(), InstalledFolder()})
        if (!folder.empty())
            folders.push_back(folder);
    return folders;
}

// After the working folder, in the order they are looked in.
struct PlaceRule {
    // A function rather than a string, so that the folder is asked for when GameFolderPlaces runs,
    // not during static initialisation.
    std::string (*folder)();
    const char* role;
};

static const PlaceRule PLACE_RULES[] = {
    {PlatformPlayerFolder, "your own folder"},
    {PlatformExecutableFolder, "the program's folder"},
    {InstalledFolder, "the installed folder"},
};

std::vector<GameFolderPlace> GameFolderPlaces()
{
    std::vector<GameFolderPlace> places = {{"", "the working folder"}};
    for (const PlaceRule& rule : PLACE_RULES) {
        const std::string folder = rule.folder();
        if (!folder.empty())
            places.push_back({folder, rule.role});
    }
    return places;
}

static bool FolderHoldsConfig(const std::string& folder)
{
    // Tests by opening, so a config.lua that exists but cannot be read counts as absent and the
    // search goes on to the next folder.
    FILE* file = std::fopen(PlatformJoinPath(folder, GAME_CONFIG_FILE).c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

static bool FolderHasData(const std::string& folder)
{
    return PlatformIsFolder(PlatformJoinPath(folder, DATA_NAME));
}

GameFolderSearch FindGameFolders(const std::vector<std::string>& configFolders,
                                 const std::vector<std::string>& dataFolders)
{
    GameFolderSearch search = {false, {"", ""}};
    for (const std::string& folder : configFolders)
        if (FolderHoldsConfig(folder)) {
            search = {true, {folder, folder}};
            break;
        }
    // With no config.lua found this is still "", so the working folder's own data/ comes before
    // the shipped ones. If no folder has data/, the config's folder stays in place.
    if (FolderHasData(search.folders.data))
        return search;
    for (const std::string& folder : dataFolders)
        if (FolderHasData(folder)) {
            search.folders.data = folder;
            break;
        }
    return search;
}

std::string DescribePlace(const GameFolderPlace& place)
{
    const std::string path = place.path.empty() ? PlatformWorkingFolder() : place.path;
    return path + " (" + place.role + ")";
}

void UseGameFolders()
{
    const std::vector<GameFolderPlace> places = GameFolderPlaces();
    std::vector<std::string> configFolders;
    for (const GameFolderPlace& place : places)
        configFolders.push_back(place.path);
    const GameFolderSearch search = FindGameFolders(configFolders, ShippedGameFolders());
    if (!search.found) {
        std::printf("No %s in any of these folders:\n", GAME_CONFIG_FILE);
        for (const GameFolderPlace& place : places)
            std::printf("  %s\n", DescribePlace(place).c_str());
    }
    UsedFolders = search.folders;
}

const std::string& GameFolderOf(const char* gamePath)
{
    const size_t length = std::strlen(DATA_NAME);
    // The backslash has to follow directly: "data\x" is taken from the data folder, "database"
    // from the config folder. The index is read only after all of DATA_NAME matched, so it stays
    // within the string.
    const bool inData = std::strncmp(gamePath, DATA_NAME, length) == 0 && gamePath[length] == '\\';
    return inData ? UsedFolders.data : UsedFolders.config;
}
