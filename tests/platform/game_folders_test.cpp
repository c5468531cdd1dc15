// Where the game finds config.lua and data/: the order of the places, and
// this host's names for them.

#include "platform/game_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/posix_shims.h"

namespace fs = std::filesystem;

namespace {

// The places in the order the game looks in them.
enum Place { Working, Player, Executable, Installed, PLACES };
// Indexed by Place, so the order must follow the enum. The names serve as folder names in the
// scratch folder.
const char* const PLACE_NAMES[PLACES] = {"working", "player", "executable", "installed"};

// What a place holds.
enum Holds { Nothing = 0, Config = 1, Data = 2, Both = 3 };

struct LookupCase {
    const char* name;
    // Indexed by Place. The values are bits, so Both is Config | Data.
    Holds holds[PLACES];
    // Speaks of config.lua alone; data may still be located when this is false.
    bool found;
    Place config;  // where config.lua is read, when found
    Place data;
};

// A place counts only if it holds config.lua: in the fourth case the working folder's data is
// passed over and both come from the executable's folder. Data is taken from the place of
// config.lua if it is there, otherwise from the executable's or the installed folder. In the last
// case the player's data is therefore ignored and the installed one used.
const LookupCase LOOKUP_CASES[] = {
    {"the working folder first", {Both, Both, Both, Both}, true, Working, Working},
    {"then the player's folder, with the shipped data", {Nothing, Config, Both, Both}, true, Player, Executable},
    {"the player's folder with data of its own", {Nothing, Both, Both, Both}, true, Player, Player},
    {"then the executable's folder", {Data, Nothing, Both, Both}, true, Executable, Executable},
    {"then the installed folder", {Nothing, Data, Data, Both}, true, Installed, Installed},
    {"the working folder without data, with the installed data", {Config, Nothing, Nothing, Both}, true, Working,
     Installed},
    {"none: the working folder, with the installed data", {Nothing, Data, Nothing, Data}, false, Working,
     Installed},
};

#ifdef _WIN32
const char* const PLAYER_VARIABLE = "APPDATA";
const char* const PLAYER_FOLDER_NAME = "Murkmoor";
const char* const COLOR_TABLE = "data\\color.oxa";
#else
const char* const PLAYER_VARIABLE = "XDG_CONFIG_HOME";
const char* const PLAYER_FOLDER_NAME = "murkmoor";
// The game asks for its files with a backslash; this is the same name with the host's separator,
// as PlatformFilePath should return it.
const char* const COLOR_TABLE = "data/color.oxa";
#endif

// A scratch folder, a place of its own for each of the game's places.
class GameFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "murkmoor_game_folders_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Made absolute because the tests change the working folder, after which a relative root
        // would point elsewhere.
        root = fs::absolute(pattern);
        previous = fs::current_path();
    }

    void TearDown() override
    {
        // The working folder may lie inside root, and some hosts refuse to delete a folder in use,
        // so it is left first. The next test's relative pattern also starts from here.
        fs::current_path(previous);
        fs::remove_all(root);
    }

    std::string Folder(const std::string& set, int place) const
    {
        // The set keeps the lookup cases apart, so files made for one are not found by the next.
        return (root / set / PLACE_NAMES[place]).string();
    }

    void Fill(const std::string& folder, Holds holds) const
    {
        // The folder is made even when it is to hold nothing, so the search meets an existing but
        // empty place.
        fs::create_directories(folder);
        if (holds & Config)
            std::ofstream(fs::path(folder) / "config.lua") << "view_dist = 1\n";
        // An empty data folder is enough, since the lookup is expected to go by its presence.
        if (holds & Data)
            fs::create_directory(fs::path(folder) / "data");
    }

    fs::path root;
    fs::path previous;
};

TEST_F(GameFolders, ConfigComesFromTheFirstPlaceHoldingOneAndDataFromItOrTheShippedFolders)
{
    for (const LookupCase& lookup : LOOKUP_CASES) {
        std::vector<std::string> configFolders;
        // Folders are pushed in the order of Place, which is the order of search that the expected
        // values assume.
        for (int place = 0; place < PLACES; place++) {
            Fill(Folder(lookup.name, place), lookup.holds[place]);
            configFolders.push_back(Folder(lookup.name, place));
        }
        // The second list names the folders that ship data, used when the place of config.lua has
        // none.
        const GameFolderSearch search =
            FindGameFolders(configFolders, {Folder(lookup.name, Executable), Folder(lookup.name, Installed)});
        EXPECT_EQ(search.found, lookup.found) << lookup.name;
        // Found nowhere, config.lua keeps its name in the working folder.
        EXPECT_EQ(search.folders.config, lookup.found ? Folder(lookup.name, lookup.config) : "") << lookup.name;
        EXPECT_EQ(search.folders.data, Folder(lookup.name, lookup.data)) << lookup.name;
    }
}

// The test program's folder has no config.lua and no data/, and this
// build installs nothing there.
TEST_F(GameFolders, TheGameNamesItsFilesInThePlayersFolderWhenTheWorkingFolderHasNoConfig)
{
    const std::string player = PlatformJoinPath((root / "settings").string(), PLAYER_FOLDER_NAME);
    Fill(player, Config);
    Fill((root / "empty").string(), Nothing);
    setenv(PLAYER_VARIABLE, (root / "settings").string().c_str(), 1);
    fs::current_path(root / "empty");
    // Comes after both the variable and the working folder are set, because the search looks at
    // them when it is called; PlatformFilePath then answers from its result.
    UseGameFolders();
    EXPECT_EQ(PlatformFilePath("config.lua"), PlatformJoinPath(player, "config.lua"));
    // No place has data/ here, so the data file is named in the folder where config.lua was found.
    EXPECT_EQ(PlatformFilePath("data\\color.oxa"), PlatformJoinPath(player, COLOR_TABLE));
}

TEST_F(GameFolders, FoundNowhereTheGameSaysWhereItLookedAndReadsTheWorkingFolder)
{
    Fill((root / "empty").string(), Nothing);
    setenv(PLAYER_VARIABLE, (root / "nobody").string().c_str(), 1);
    fs::current_path(root / "empty");
    ::testing::internal::CaptureStdout();
    UseGameFolders();
    // The capture redirects the output below stdio, so text still in the buffer has to be pushed
    // out before it is read back.
    std::fflush(stdout);
    const std::string shown = ::testing::internal::GetCapturedStdout();
    std::string expected = "No config.lua in any of these folders:\n";
    // The same list and wording that the game uses, so the installed folder is covered whether or
    // not this host has one.
    for (const GameFolderPlace& place : GameFolderPlaces())
        expected += "  " + DescribePlace(place) + "\n";
    EXPECT_EQ(shown, expected);
    // The text above was built with DescribePlace itself and would agree with whatever it says;
    // this line and the next pin the wording.
    EXPECT_NE(shown.find("  " + (root / "empty").string() + " (the working folder)\n"), std::string::npos);
    EXPECT_NE(shown.find(PlatformJoinPath((root / "nobody").string(), PLAYER_FOLDER_NAME) + " (your own folder)\n"),
              std::string::npos);
    // The bare name, without a folder, is read from the working folder.
    EXPECT_EQ(PlatformFilePath("config.lua"), "config.lua");
}

TEST(GameFolderPlaces, TheExecutablesFolderHoldsThisProgram)
{
    const std::string folder = PlatformExecutableFolder();
    // That the running program's own file opens there shows that the folder is the right one.
    FILE* program = std::fopen(PlatformJoinPath(folder, TEST_PROGRAM_NAME).c_str(), "rb");
    EXPECT_NE(program, nullptr) << folder;
    if (program)
        std::fclose(program);
    const std::vector<GameFolderPlace> places = GameFolderPlaces();
    // Stops before places[2] is read from a shorter list. The installed folder, where there is
    // one, comes fourth.
    ASSERT_GE(places.size(), 3u);
    // An empty path stands for the working folder.
    EXPECT_EQ(places[0].path, "");
    EXPECT_EQ(places[2].path, folder);
}

#ifndef _WIN32
struct PlayerFolderCase {
    const char* config_home;  // nullptr: unset
    const char* home;
    // The expected answer; empty when neither variable names a place.
    const char* folder;
};

// A relative XDG_CONFIG_HOME counts as unset.
const PlayerFolderCase PLAYER_FOLDER_CASES[] = {
    {"/settings", "/home/player", "/settings/murkmoor"},
    {"settings", "/home/player", "/home/player/.config/murkmoor"},
    {nullptr, "/home/player", "/home/player/.config/murkmoor"},
    {nullptr, nullptr, ""},
};

TEST(GameFolderPlaces, ThePlayersFolderFollowsTheXdgRules)
{
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const PlayerFolderCase& player : PLAYER_FOLDER_CASES) {
        // Unsetting differs from setting an empty value, so nullptr needs its own call.
        player.config_home ? setenv("XDG_CONFIG_HOME", player.config_home, 1) : unsetenv("XDG_CONFIG_HOME");
        player.home ? setenv("HOME", player.home, 1) : unsetenv("HOME");
        EXPECT_EQ(PlatformPlayerFolder(), player.folder) << (player.config_home ? player.config_home : "(unset)");
    }
    setenv("HOME", home.c_str(), 1);
}

// Installed under a prefix, the programs are in games/ and config.lua and
// data/ in share/games/murkmoor beside it.
TEST(GameFolderPlaces, TheInstalledFolderIsNamedFromTheExecutablesFolder)
{
    const std::vector<GameFolderPlace> places = GameFolderPlaces();
    const fs::path executable = PlatformExecutableFolder();
    ASSERT_EQ(places.size(), 4u);
    // With the programs in /usr/games, the parent is /usr and the folder
    // /usr/share/games/murkmoor.
    EXPECT_EQ(places[3].path, (executable.parent_path() / "share/games/murkmoor").string());
}
#endif

}  // namespace
