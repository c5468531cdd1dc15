/*
 * Runs one game as a loop of draw, light, hand over, read input and update, all on the state held
 * in Session. Time is measured once a pass, after the picture is handed over, so drawing uses the
 * dt of the pass before while input and update use the new one. MarkFrameStep is called between
 * the stages to time them.
 */
#include "app/frame_loop.h"

#include <chrono>

#include "console/hud.h"
#include "core/constants.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "game/objects_update.h"
#include "game/player_control.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"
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

void MarkFrameStep(FrameTimeLog& log, FrameStep step)
{
    // By default count and capacity are both 0, so this returns before the null frames pointer is
    // used.
    if (log.count >= log.capacity)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    log.frames[log.count].at[step] = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // Only the last step moves on to the next entry; the steps before it fill the same one, so
    // StepFrameEnd has to be marked last.
    if (step == StepFrameEnd)
        log.count++;
}

void DrawScene(World& world, const Assets& assets, ObjectPass& objectPass, FrameTimeLog& log, float dt, Frame& frame)
{
    // One heading, taken from the yaw before anything is drawn, serves the panorama, the terrain
    // and the figure, which keeps them in line with each other.
    const Vec4 view = HeadingVector(world.player.yaw);
    DrawBackground(world, assets, view, frame);
    MarkFrameStep(log, StepBackground);
    RenderTerrain(world, world.player.position, view, frame);
    MarkFrameStep(log, StepTerrain);
    ViewWorldObjects(world, objectPass, dt, frame);
    RenderWorldObjects(world, assets, objectPass, frame);
    MarkFrameStep(log, StepObjects);
    DrawPlayerFigure(world, assets, view, frame);
    MarkFrameStep(log, StepFigure);
}

static void AdvanceFrameClock(FrameClock& clock)
{
    clock.frameTimePrev = clock.frameTimeNow;
    clock.frameTimeNow = PlatformTime();
    clock.dt = FrameDelta(clock.frameTimeNow, clock.frameTimePrev, FRAME_CLOCK_SCALE);
}

static void AdvanceThrow(PlayerRecord& player, float dt)
{
    if (!player.throwing)
        return;
    // A dt of 2 moves the animation on by 3. The throw ends once the time has gone past the frame
    // count, not when it equals it.
    player.figure_time += dt * THROW_ANIMATION_SPEED;
    if (player.figure_time > (float)Settings.MonsterFrameCounts[FIGURE_SET][THROW_ANIMATION])
        player.throwing = 0;
}

void UpdatePlayerInput(World& world, const Assets& assets, GameAudio& audio, PlayerControl& control, FrameClock& clock,
                       Presenter& presenter, const CellColors& colors, Frame& frame)
{
    const PlayerInput input = ReadPlayerInput(world, clock.dt);
    if (input.menu_asked) {
        RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);
        PlatformCentreCursor();
    }
    // The input read before the menu is applied after it, with clock.dt read afresh, since the
    // menu is handed the clock as well.
    ApplyPlayerInput(world, control, input, clock.dt);
}

static bool GameEnded(const PlayerRecord& player)
{
    return player.frags >= MONSTER_COUNT || player.hp <= 0;
}

// The sky's light joins the lights before the picture is lit, and the
// flash runs down after the picture it flushed.
static void FinishPicture(Session& session)
{
    AddGlobalLight(session.world.lights);
    RunPostChain(session.world, session.flash, session.colors, session.frame);
    RestParallelWorkers();  // the hand-over and the update are the caller's alone
    AgeDamageFlash(session.flash, session.clock.dt);
    MarkFrameStep(session.frame_log, StepPostChain);
    RecordFrameRate(session.hud, session.clock);
    DrawHud(session.hud, session.world.player, session.frame);
    PresentFrame(session.presenter, session.frame);
    MarkFrameStep(session.frame_log, StepHandOver);
}

void RunFrameLoop(Session& session)
{
    World& world = session.world;
    FrameClock& clock = session.clock;
    PlatformCentreCursor();
    RestartFrameClock(clock);
    // The end is tested after the update, so at least one frame is drawn, and the state left by
    // the last update is not drawn here.
    do {
        MarkFrameStep(session.frame_log, StepFrameStart);
        DrawScene(world, session.assets, session.object_pass, session.frame_log, clock.dt, session.frame);
        FinishPicture(session);
        // The lights age by the dt the picture was drawn with, so this stays ahead of
        // AdvanceFrameClock.
        AgeLights(world.lights, clock.dt);
        AdvanceFrameClock(clock);
        AdvanceThrow(world.player, clock.dt);
        UpdatePlayerInput(world, session.assets, session.audio, session.control, clock, session.presenter, session.colors,
                          session.frame);
        MarkFrameStep(session.frame_log, StepInput);
        // This pass's picture has already been handed over, so a flash started here first shows in
        // the next one.
        if (UpdateWorldObjects(world, session.audio, clock.dt))
            StartDamageFlash(session.flash);
        MarkFrameStep(session.frame_log, StepUpdate);
        UpdateListenerAndMusic(world, session.audio);
        MarkFrameStep(session.frame_log, StepFrameEnd);
    } while (!GameEnded(world.player));
}
