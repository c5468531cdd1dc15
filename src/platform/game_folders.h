#pragma once

// Where the game's files are, on every host: config.lua from the first of
// the working folder, the player's own folder, the executable's folder and
// the installed folder that holds one; data/ from the same folder, or, when
// it has none, from the first of the executable's and the installed folder
// that has one.

#include <string>
#include <vector>

// The settings file's name, the same in every folder.
constexpr const char* GAME_CONFIG_FILE = "config.lua";

struct GameFolders {
    std::string config;  // holds config.lua; "" is the working folder
    std::string data;    // holds data/
};

struct GameFolderSearch {
    bool found;  // a folder holds config.lua
    GameFolders folders;
};

// One place looked in, as a message names it.
struct GameFolderPlace {
    std::string path;  // "" is the working folder
    const char* role;
};

// This host's places in the order they are looked in; those it cannot
// tell are left out.
std::vector<GameFolderPlace> GameFolderPlaces();

// The folders that come with the game: the executable's and the installed one.
std::vector<std::string> ShippedGameFolders();

// config.lua from the first of configFolders that holds it, data/ from it
// or from the first of dataFolders that has one. Found nowhere: the working
// folder, with the shipped data.
GameFolderSearch FindGameFolders(const std::vector<std::string>& configFolders,
                                 const std::vector<std::string>& dataFolders);

// Finds this host's folders and names them to PlatformFilePath; when no
// folder holds config.lua, says where it looked, on standard output.
void UseGameFolders();

// The folder PlatformFilePath takes a game path from.
const std::string& GameFolderOf(const char* gamePath);

// A place for a message: the working folder by its path.
std::string DescribePlace(const GameFolderPlace& place);
