/*
 * Acts on the program's first argument before the game starts. HandleCommandLine looks it up in
 * two tables: the options that name a file arrange a recording or a replay and return, so that the
 * game follows, while the others do their work and end the program with status 0. Faulty arguments
 * end it with status 2, a failed step of --init-config with status 1, and a refused recording with
 * REPLAY_REFUSED_STATUS. A replay also leaves a callback behind that ends the process once the
 * recording is over.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/settings_reader.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/readings/readings.h"

static const char* const USAGE =
    "Usage: murkmoor [--record FILE | --replay FILE | --init-config | --help | --version]\n";

static const char* const ABOUT =
    "An action game drawn in software into a text terminal: walk a wrapping\n"
    "world of sea, meadows, forests and rock, throw bombs, and kill all 1000\n"
    "monsters before their bites kill you.\n"
    "\n"
    "Keys:\n"
    "  W or Up, S or Down     walk forward, backward\n"
    "  A or Z, D or X         step left, right\n"
    "  Q or Left, E or Right  turn (the mouse turns too)\n"
    "  Space                  throw a bomb\n"
    "  Esc                    the start menu; Esc there ends the game\n"
    "  1 .. 5 in the menu     the size: 80x25, 80x50, 120x50, 160x70, 240x130\n"
    "  Enter                  start a game; leave an end screen\n"
    "\n";

static const char* const OPTIONS =
    "\n"
    "Options:\n"
    "  --record FILE  play, and record the game into FILE (every key, the clock,\n"
    "                 the mouse, the settings), to replay it\n"
    "  --replay FILE  show a recorded game at its pace; Esc ends it\n"
    "  --init-config  copy the config.lua that came with the game into your own\n"
    "                 folder, to edit\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The manual: man murkmoor (on Windows, README.txt beside murkmoor.exe).\n";

static void PrintHelp()
{
    std::printf("%s%s", USAGE, ABOUT);
    std::printf("The settings, config.lua, are read from the first of these folders that\n"
                "holds one, and data/ from the same folder or, when it has none, from\n"
                "the one the game came with:\n");
    int number = 1;
    // The places come from the platform code, so the printed numbers follow the order
    // GameFolderPlaces returns them in.
    for (const GameFolderPlace& place : GameFolderPlaces())
        std::printf("  %d. %s\n", number++, DescribePlace(place).c_str());
    std::printf("%s", OPTIONS);
}

static void PrintVersion()
{
    std::printf("murkmoor %s (commit %s)\n", MURKMOOR_VERSION, MURKMOOR_COMMIT);
}

[[noreturn]] static void Fail(const std::string& message)
{
    std::fprintf(stderr, "murkmoor: %s\n", message.c_str());
    std::exit(1);
}

static std::string ReadWhole(const std::string& path)
{
    // Binary mode keeps Windows from translating line ends, so that what WriteWhole puts down
    // matches the source byte for byte.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        Fail("cannot read " + path);
    std::string bytes;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.append(block, got);
    std::fclose(file);
    return bytes;
}

static void WriteWhole(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // The result is kept instead of acted on at once, so that the file is closed even after a
    // short write. The close counts too: buffered bytes may reach the disk only then, and a full
    // disk may show only there.
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!file || std::fclose(file) != 0 || !written)
        Fail("cannot write " + path);
}

// The shipped config.lua to the player's folder; one already there is the
// player's own and stays.
static void InitConfig()
{
    const std::string folder = PlatformPlayerFolder();
    if (folder.empty())
        Fail("cannot tell where your own folder is: HOME (on Windows APPDATA) is not set");
    const std::string target = PlatformJoinPath(folder, CONFIG_FILE);
    // This test has to come before WriteWhole, whose "wb" mode would empty the player's file on
    // opening it.
    if (std::FILE* existing = std::fopen(target.c_str(), "rb")) {
        std::fclose(existing);
        Fail(target + " is there already: edit it, or remove it to start again from the game's own");
    }
    const GameFolderSearch shipped = FindGameFolders(ShippedGameFolders(), {});
    if (!shipped.found)
        Fail("found no config.lua beside the game to copy");
    const std::string source = PlatformJoinPath(shipped.folders.config, CONFIG_FILE);
    // Read before the folder is made, so that an unreadable source leaves no new folder behind.
    const std::string bytes = ReadWhole(source);
    if (!PlatformMakeFolders(folder))
        Fail("cannot make the folder " + folder);
    WriteWhole(target, bytes);
    std::printf("Copied %s\n    to %s\nEdit it there: the game reads it when the working folder holds no config.lua.\n",
                source.c_str(), target.c_str());
}

[[noreturn]] static void BadArgument(const char* fault, const char* argument)
{
    std::fprintf(stderr, "murkmoor: %s '%s'\n%sTry 'murkmoor --help' for more information.\n", fault, argument,
                 USAGE);
    std::exit(2);
}

// An option that ends the program. HandleCommandLine exits with status 0 once run returns, so a
// run that fails has to exit by itself, as InitConfig does through Fail.
struct Option {
    const char* name;
    void (*run)();
};

static const Option OPTION_TABLE[] = {
    {"--help", PrintHelp},
    {"--version", PrintVersion},
    {"--init-config", InitConfig},
};

static void RecordGame(const char* path)
{
    RecordReadingsTo(path);
}

static void ShowReplayEnd(const ReplayReport& report)
{
    // The console goes back to its normal state before the line is printed, as the game draws into
    // the same terminal.
    PlatformRestoreConsole();
    std::printf("murkmoor: %s\n", DescribeReplay(report).c_str());
    PlatformExit(ReplayStatus(report));
}

static void ReplayGame(const char* path)
{
    std::string problem;
    // On success this returns at once and the game starts; ShowReplayEnd is called later, with the
    // report.
    if (ReplayReadingsFrom(path, true, ShowReplayEnd, &problem))
        return;
    std::fprintf(stderr, "murkmoor: %s\n", problem.c_str());
    std::exit(REPLAY_REFUSED_STATUS);
}

// Options that name a file and let the game start.
struct FileOption {
    const char* name;
    void (*take)(const char* path);
};

static const FileOption FILE_OPTION_TABLE[] = {
    {"--record", RecordGame},
    {"--replay", ReplayGame},
};

void HandleCommandLine(int argc, char** argv)
{
    if (argc < 2)
        return;
    for (const FileOption& option : FILE_OPTION_TABLE) {
        if (std::strcmp(argv[1], option.name) != 0)
            continue;
        // With "--record" alone argc is 2 and the message names argv[1], the option; with
        // "--record a b" argc is 4 and it names argv[3], "b".
        if (argc != 3)
            BadArgument(argc < 3 ? "a file name is missing after" : "unexpected argument", argv[argc < 3 ? 1 : 3]);
        option.take(argv[2]);
        return;
    }
    for (const Option& option : OPTION_TABLE) {
        if (std::strcmp(argv[1], option.name) != 0)
            continue;
        // Checked before the option runs, so "--init-config x" copies nothing.
        if (argc > 2)
            BadArgument("unexpected argument", argv[2]);
        option.run();
        std::exit(0);
    }
    BadArgument("unknown option", argv[1]);
}
