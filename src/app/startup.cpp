#include "app/startup.h"

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/console_size.h"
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

void StartUp(Presenter& presenter, CellColors& colors, Frame& frame)
{
    SeedRand(PlatformTime());
    LoadColorTable(COLOR_TABLE_FILE, colors);
    PlatformOpenConsole();
    // Sized twice: the second pass sets the console's size again once the
    // presenter shows the cleared frame, and allocates every buffer afresh.
    ChangeFrameSize(presenter, colors, Settings.L_StartResolution_Width, Settings.L_StartResolution_Height, frame);
    LoadAssets();
    InitSound();
}

// The presenter runs until the process ends: this function never returns,
// so the record is never destroyed.
void RunMurkmoor(Frame& frame)
{
    Presenter presenter;
    CellColors colors = BlankCellColors();
    UseGameFolders();
    ReadSettings();
    StartUp(presenter, colors, frame);
    for (;;) {
        RunStartMenu(presenter, colors, frame);
        StartNewGame();
        BuildTerrainMaps();
        PopulateWorld();
        RunFrameLoop(presenter, colors, frame);
        gamesEnded++;
        if (Game.player.hp > 0)
            ShowVictory(presenter, colors, frame);
        else
            ShowGameOver(presenter, colors, frame);
    }
}
