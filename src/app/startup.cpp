#include "app/startup.h"

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "screens/end_screens.h"
#include "screens/start_menu.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/population.h"
#include "world/terrain.h"

void StartUp(Session& session)
{
    SeedRand(session.world.random, PlatformTime());
    LoadColorTable(COLOR_TABLE_FILE);
    PlatformOpenConsole();
    // Sized twice: the second pass sets the console's size again once the
    // presenter shows the cleared frame, and allocates every buffer afresh.
    ChangeFrameSize(Settings.L_StartResolution_Width, Settings.L_StartResolution_Height);
    LoadAssets(session.assets);
    InitSound(session.audio);
}

void RunMurkmoor(Session& session)
{
    World& world = session.world;
    UseGameFolders();
    ReadSettings();
    StartUp(session);
    for (;;) {
        RunStartMenu(world, session.assets, session.audio, session.clock);
        StartNewGame(world);
        BuildTerrainMaps(world, session.assets);
        PopulateWorld(world);
        RunFrameLoop(session);
        session.games_ended++;
        if (world.player.hp > 0)
            ShowVictory(world, session.assets, session.audio);
        else
            ShowGameOver(world, session.assets, session.audio, session.hud, session.clock);
    }
}
