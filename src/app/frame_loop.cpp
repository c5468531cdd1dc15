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

void DrawScene(float dt)
{
    const Vec4 view = HeadingVector(Game.player.yaw);
    DrawBackground(view);
    MarkFrameStep(StepBackground);
    RenderTerrain(Game.player.position, view);
    MarkFrameStep(StepTerrain);
    RenderWorldObjects(dt);
    MarkFrameStep(StepObjects);
    DrawPlayerFigure(view);
    MarkFrameStep(StepFigure);
}

static void AdvanceFrameClock(FrameClock& clock)
{
    clock.frameTimePrev = clock.frameTimeNow;
    clock.frameTimeNow = PlatformTime();
    clock.dt = FrameDelta(clock.frameTimeNow, clock.frameTimePrev, FRAME_CLOCK_SCALE);
}

static void AdvanceThrow(float dt)
{
    if (!Game.player.throwing)
        return;
    Game.player.figure_time += dt * THROW_ANIMATION_SPEED;
    if (Game.player.figure_time > (float)Settings.MonsterFrameCounts[FIGURE_SET][THROW_ANIMATION])
        Game.player.throwing = 0;
}

void UpdatePlayerInput(FrameClock& clock)
{
    const PlayerInput input = ReadPlayerInput(clock.dt);
    if (input.menu_asked) {
        RunStartMenu(clock);
        PlatformCentreCursor();
    }
    ApplyPlayerInput(input, clock.dt);
}

static bool GameEnded()
{
    return Game.player.frags >= MONSTER_COUNT || Game.player.hp <= 0;
}

void RunFrameLoop(FrameClock& clock)
{
    PlatformCentreCursor();
    RestartFrameClock(clock);
    do {
        MarkFrameStep(StepFrameStart);
        DrawScene(clock.dt);
        RunPostChain(clock.dt);
        MarkFrameStep(StepPostChain);
        DrawHud(clock);
        PresentFrame();
        MarkFrameStep(StepHandOver);
        AgeLights(clock.dt);
        AdvanceFrameClock(clock);
        AdvanceThrow(clock.dt);
        UpdatePlayerInput(clock);
        MarkFrameStep(StepInput);
        UpdateWorldObjects(clock.dt);
        MarkFrameStep(StepUpdate);
        UpdateListenerAndMusic();
        MarkFrameStep(StepFrameEnd);
    } while (!GameEnded());
}
