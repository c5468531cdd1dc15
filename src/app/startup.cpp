#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/data_hash.h"
#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/console_size.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/readings/readings.h"
#include "screens/end_screens.h"
#include "screens/start_menu.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/population.h"
#include "world/terrain.h"

void StartUp(Session& session)
{
    SeedRand(session.world.random, PlatformSeed());
    LoadColorTable(COLOR_TABLE_FILE, session.colors);
    PlatformOpenConsole();
    // Sized twice: the second pass sets the console's size again once the
    // presenter shows the cleared frame, and allocates every buffer afresh.
    ChangeFrameSize(session.presenter, session.colors, Settings.L_StartResolution_Width,
                    Settings.L_StartResolution_Height, session.frame);
    LoadAssets(session.assets);
    InitSound(session.audio);
}

// In a replay the settings are its recording's text; a recording asked for
// begins with the text the run plays with.
static void ReadRunSettings()
{
    const bool replaying = ReplayingReadings();
    const std::string script =
        replaying ? ReplayedConfiguration() : ReadSettingsScript(PlatformFilePath(CONFIG_FILE).c_str());
    const uint64_t dataHash = replaying || RecordingAsked() ? DataFolderHash() : 0;
    if (replaying && dataHash != ReplayedDataHash())
        std::fprintf(stderr, "murkmoor: the recording was made with other data: its frames may differ\n");
    std::string problem;
    if (!BeginReadings(script, dataHash, &problem))
        PlatformFatal("%s\n", problem.c_str());
    RunSettingsScript(script);
}

// The presenter runs until the process ends: this function never returns,
// so the session is never destroyed.
void RunMurkmoor(Session& session)
{
    World& world = session.world;
    Presenter& presenter = session.presenter;
    const CellColors& colors = session.colors;
    Frame& frame = session.frame;
    UseGameFolders();
    ReadRunSettings();
    StartUp(session);
    // The setting passes over the first menu only.
    bool passOver = Settings.L_Skip_Menu != 0;
    for (;;) {
        RunStartMenu(world, session.assets, session.audio, session.clock, presenter, colors, passOver, frame);
        passOver = false;
        StartNewGame(world);
        BuildTerrainMaps(world, session.assets);
        PopulateWorld(world);
        RunFrameLoop(session);
        session.games_ended++;
        if (world.player.hp > 0)
            ShowVictory(world, session.assets, session.audio, presenter, colors, frame);
        else
            ShowGameOver(world, session.assets, session.audio, session.hud, session.clock, presenter, colors, frame);
    }
}
