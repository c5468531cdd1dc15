#include "app/frame_loop.h"

#include <chrono>

#include "console/hud.h"
#include "console/presenter.h"
#include "core/constants.h"
#include "core/frame_clock.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "game/objects_update.h"
#include "game/player_control.h"
#include "platform/platform.h"
#include "post/post_chain.h"
#include "render/background.h"
#include "render/figure.h"
#include "render/terrain_renderer.h"
#include "render/world_renderer.h"
#include "screens/start_menu.h"
#include "sound/sound_frame.h"
#include "world/lights.h"

constexpr float THROW_ANIMATION_SPEED = 1.5f;
constexpr float FRAME_CLOCK_SCALE = 0.01f;

FrameTimeLog FrameLog;

static void MarkFrameStep(FrameStep step)
{
    if (FrameLog.count >= FrameLog.capacity)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    FrameLog.frames[FrameLog.count].at[step] = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    if (step == StepFrameEnd)
        FrameLog.count++;
}

void DrawScene(const Assets& assets)
{
    const Vec4 view = HeadingVector(Game.player.yaw);
    DrawBackground(assets, view);
    MarkFrameStep(StepBackground);
    RenderTerrain(Game.player.position, view);
    MarkFrameStep(StepTerrain);
    RenderWorldObjects(assets);
    MarkFrameStep(StepObjects);
    DrawPlayerFigure(assets, view);
    MarkFrameStep(StepFigure);
}

static void AdvanceFrameClock()
{
    frameTimePrev = frameTimeNow;
    frameTimeNow = PlatformTime();
    dt = FrameDelta(frameTimeNow, frameTimePrev, FRAME_CLOCK_SCALE);
}

static void AdvanceThrow()
{
    if (!Game.player.throwing)
        return;
    Game.player.figure_time += dt * THROW_ANIMATION_SPEED;
    if (Game.player.figure_time > (float)Settings.MonsterFrameCounts[FIGURE_SET][THROW_ANIMATION])
        Game.player.throwing = 0;
}

void UpdatePlayerInput(const Assets& assets, GameAudio& audio)
{
    const PlayerInput input = ReadPlayerInput();
    if (input.menu_asked) {
        RunStartMenu(assets, audio);
        PlatformCentreCursor();
    }
    ApplyPlayerInput(input);
}

static bool GameEnded()
{
    return Game.player.frags >= MONSTER_COUNT || Game.player.hp <= 0;
}

void RunFrameLoop(const Assets& assets, GameAudio& audio)
{
    PlatformCentreCursor();
    frameTimePrev = PlatformTime();
    frameTimeNow = PlatformTime();
    dt = 0.0f;
    do {
        MarkFrameStep(StepFrameStart);
        DrawScene(assets);
        RunPostChain();
        MarkFrameStep(StepPostChain);
        DrawHud();
        PresentFrame();
        MarkFrameStep(StepHandOver);
        AgeLights(dt);
        AdvanceFrameClock();
        AdvanceThrow();
        UpdatePlayerInput(assets, audio);
        MarkFrameStep(StepInput);
        UpdateWorldObjects(audio);
        MarkFrameStep(StepUpdate);
        UpdateListenerAndMusic(audio);
        MarkFrameStep(StepFrameEnd);
    } while (!GameEnded());
}
