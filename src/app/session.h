#pragma once

#include <cstdint>

#include "app/frame_log.h"
#include "console/color_table.h"
#include "console/hud.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "frame/frame.h"
#include "game/player_control.h"
#include "post/damage_flash.h"
#include "render/world_renderer.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/world.h"

// One run of the program: the world and the records kept beside it from
// game to game, each owned by its folder. The program's start (or a test)
// creates it and passes it down.
struct Session {
    World world;
    Assets assets = {};  // loaded once by StartUp
    GameAudio audio;     // loaded once by StartUp
    ObjectPass object_pass;
    PlayerControl control;
    HudHistory hud;
    DamageFlash flash;
    FrameClock clock;
    FrameTimeLog frame_log;
    Frame frame;
    CellColors colors = BlankCellColors();
    // Its thread runs as long as the record: the game's is never destroyed.
    Presenter presenter;
    // Games whose frame loop has ended since the program started.
    uint32_t games_ended = 0;
};
