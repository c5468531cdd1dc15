#include "app/startup.h"

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "screens/end_screens.h"
#include "screens/start_menu.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/terrain.h"
#include "world/world_objects.h"

uint32_t gamesEnded;

void StartUp(Assets& assets, GameAudio& audio)
{
    SeedRand(PlatformTime());
    LoadColorTable(COLOR_TABLE_FILE);
    PlatformOpenConsole();
    // Sized twice: the second pass sets the console's size again once the
    // presenter shows the cleared frame, and allocates every buffer afresh.
    ChangeFrameSize(Settings.L_StartResolution_Width, Settings.L_StartResolution_Height);
    LoadAssets(assets);
    InitSound(audio);
}

void RunMurkmoor()
{
    UseGameFolders();
    ReadSettings();
    // They live as long as the program, which never returns from here.
    Assets assets;
    GameAudio audio;
    StartUp(assets, audio);
    for (;;) {
        RunStartMenu(assets, audio);
        StartNewGame();
        BuildTerrainMaps(assets);
        PopulateWorld();
        RunFrameLoop(assets, audio);
        gamesEnded++;
        if (Game.player.hp > 0)
            ShowVictory(assets, audio);
        else
            ShowGameOver(assets, audio);
    }
}
