#include "app/frame_loop.h"

#include <chrono>

#include "console/hud.h"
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

void DrawScene(Frame& frame)
{
    const Vec4 view = HeadingVector(Game.player.yaw);
    DrawBackground(view, frame);
    MarkFrameStep(StepBackground);
    RenderTerrain(Game.player.position, view, frame);
    MarkFrameStep(StepTerrain);
    RenderWorldObjects(frame);
    MarkFrameStep(StepObjects);
    DrawPlayerFigure(view, frame);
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

void UpdatePlayerInput(Presenter& presenter, const CellColors& colors, Frame& frame)
{
    const PlayerInput input = ReadPlayerInput();
    if (input.menu_asked) {
        RunStartMenu(presenter, colors, frame);
        PlatformCentreCursor();
    }
    ApplyPlayerInput(input);
}

static bool GameEnded()
{
    return Game.player.frags >= MONSTER_COUNT || Game.player.hp <= 0;
}

void RunFrameLoop(Presenter& presenter, const CellColors& colors, Frame& frame)
{
    PlatformCentreCursor();
    frameTimePrev = PlatformTime();
    frameTimeNow = PlatformTime();
    dt = 0.0f;
    do {
        MarkFrameStep(StepFrameStart);
        DrawScene(frame);
        RunPostChain(colors, frame);
        MarkFrameStep(StepPostChain);
        DrawHud(frame);
        PresentFrame(presenter, frame);
        MarkFrameStep(StepHandOver);
        AgeLights(dt);
        AdvanceFrameClock();
        AdvanceThrow();
        UpdatePlayerInput(presenter, colors, frame);
        MarkFrameStep(StepInput);
        UpdateWorldObjects();
        MarkFrameStep(StepUpdate);
        UpdateListenerAndMusic();
        MarkFrameStep(StepFrameEnd);
    } while (!GameEnded());
}
