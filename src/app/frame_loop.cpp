#include "app/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/player.h"
#include "app/settings.h"
#include "app/sound_frame.h"
#include "app/thread_pool.h"
#include "console/frame_buffers.h"
#include "console/hud.h"
#include "console/presenter.h"
#include "game/camera.h"
#include "game/objects_update.h"
#include "game/vector_math.h"
#include "platform/platform.h"
#include "post/lighting.h"
#include "post/post_chain.h"
#include "render/sprite.h"
#include "render/terrain_renderer.h"
#include "render/world_renderer.h"
#include "world/assets.h"
#include "world/terrain.h"

constexpr float DEPTH_CLEAR_BEYOND = 2.0f;
constexpr int32_t PANORAMA_SCREENS = 5;  // screen widths for a full turn
constexpr float INV_TWO_PI = 0.15915494f;
constexpr float FIGURE_LIFT = 0.01f;
constexpr float FIGURE_ASPECT = 4.0f * 0.33333334f;
constexpr int32_t FIGURE_SET = 8;
constexpr int32_t THROW_ANIMATION = 9;
constexpr float THROW_ANIMATION_SPEED = 1.5f;
constexpr float FRAME_CLOCK_SCALE = 0.01f;
constexpr int32_t WINNING_FRAGS = 1000;
constexpr int32_t ROWS_PER_PART = 8;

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

// One copy of the panorama strip, its left edge at screen column c;
// false when it misses the screen.
static bool PanoramaCopy(int32_t c, int32_t stripWidth, SpriteBlit* blit)
{
    const int32_t W = frameWidth;
    if (!(c + stripWidth > 0 && c < W))
        return false;
    const int32_t x0 = c > 0 ? c : 0;
    const int32_t dw = c > 0 ? std::min(stripWidth, W - c) : std::min(c + stripWidth, W);
    if (dw <= 0)
        return false;
    const int64_t iw = BackgroundImage->width;
    const int32_t sw = (int32_t)(iw * dw / stripWidth);
    const int32_t sx = c < 0 ? (int32_t)(iw * -(int64_t)c / stripWidth) : 0;
    *blit = {BackgroundImage, sx, 0, sw, BackgroundImage->height, x0, 0, dw, frameHeight};
    return true;
}

// The depth clear and the panorama, a band of rows per thread. The strip
// is five screens wide and repeated once to its left, so the two copies
// always cover the screen; it moves right as the yaw grows.
static void DrawBackground(Vec4 view)
{
    SpriteBlit copies[2];
    int32_t n = 0;
    if (frameWidth > 0 && frameHeight > 0) {
        const int32_t A = PANORAMA_SCREENS * frameWidth;
        const float B = (float)frameWidth * Player.yaw * (float)PANORAMA_SCREENS * INV_TWO_PI;
        n += PanoramaCopy((int32_t)B, A, &copies[n]);
        n += PanoramaCopy((int32_t)(B - (float)A), A, &copies[n]);
    }
    const float cleared = (float)Settings.view_dist + DEPTH_CLEAR_BEYOND;
    const float depth = (float)Settings.view_dist;
    const size_t W = (size_t)frameWidth;
    ParallelFor(frameHeight, ROWS_PER_PART, [&](int32_t first, int32_t end) {
        std::fill(DepthBuffer + first * W, DepthBuffer + end * W, cleared);
        for (int32_t k = 0; k < n; k++)
            BlitSpriteRows(copies[k], depth, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, view, first, end);
    });
}

// The figure stands on the ground or the water surface straight ahead of
// the eye, turned by the direction the player last moved in.
static void DrawPlayerFigure(Vec4 f)
{
    const Vec4 eye = Player.position;
    const float px = eye.x + ProjectionScale * f.x;
    const float py = eye.y + ProjectionScale * f.y;
    const float ground = TerrainHeightAt(px, py);
    const float pz = (ground > Settings.waterlevel ? ground : Settings.waterlevel) + FIGURE_LIFT;
    const float dx = px - eye.x, dy = py - eye.y, dz = pz - eye.z;
    const float s = std::sin(-Player.yaw), c = std::cos(-Player.yaw);
    const float d = dy * c + dx * s;
    const float l = dx * c - dy * s;
    const float W = (float)frameWidth, H = (float)frameHeight;
    const float sh = ProjectionScale * H / d;
    const float sw = sh * FIGURE_ASPECT;
    const int32_t column = (int32_t)((float)(frameWidth / 2) - sw * 0.5f + W * l * ProjectionScale / d * 0.25f);
    const int32_t row = (int32_t)((float)(frameHeight / 2) - sh - dz * H * ProjectionScale / d * 0.33333334f);
    const int32_t animation = Player.throwing ? THROW_ANIMATION : ViewedDirection(Player.yaw, Player.move_heading);
    DrawSprite(AnimationFrame(FIGURE_SET, animation, Player.figure_time), column, row, (int32_t)sw, (int32_t)sh, d,
               Vec4{px, py, pz, 0.0f}, Vec4{f.x, f.y, 0.0f, 0.0f});
}

void DrawScene()
{
    const Vec4 view = HeadingVector(Player.yaw);
    DrawBackground(view);
    MarkFrameStep(StepBackground);
    RenderTerrain(Player.position, view);
    MarkFrameStep(StepTerrain);
    RenderWorldObjects();
    MarkFrameStep(StepObjects);
    DrawPlayerFigure(view);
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
    if (!Player.throwing)
        return;
    Player.figure_time += dt * THROW_ANIMATION_SPEED;
    if (Player.figure_time > (float)Settings.MonsterFrameCounts[FIGURE_SET][THROW_ANIMATION])
        Player.throwing = 0;
}

static bool GameEnded()
{
    return Player.frags >= WINNING_FRAGS || Player.hp <= 0;
}

void RunFrameLoop()
{
    frameTimePrev = PlatformTime();
    frameTimeNow = PlatformTime();
    dt = 0.0f;
    do {
        MarkFrameStep(StepFrameStart);
        DrawScene();
        RunPostChain();
        MarkFrameStep(StepPostChain);
        DrawHud();
        PresentFrame();
        MarkFrameStep(StepHandOver);
        AgeLights(dt);
        AdvanceFrameClock();
        AdvanceThrow();
        UpdatePlayerInput();
        MarkFrameStep(StepInput);
        UpdateWorldObjects();
        MarkFrameStep(StepUpdate);
        UpdateListenerAndMusic();
        MarkFrameStep(StepFrameEnd);
    } while (!GameEnded());
}
