/*
 * Draws the player's figure as a flat sprite standing ahead of the eye. A point ProjectionScale
 * along the view direction is set on the ground or the water, whichever is higher, then turned
 * into view space and projected to a screen rectangle. After clipping, bands of rows are drawn on
 * the workers, all with the same depth, position and normal.
 */
#include "render/figure.h"

#include "core/constants.h"
#include "core/rounded_trig.h"
#include "core/settings.h"
#include "platform/thread_pool.h"
#include "render/sprite.h"
#include "render/world_renderer.h"
#include "world/terrain.h"

constexpr float FIGURE_LIFT = 0.01f;
// The figure covers much of the screen's middle rows.
constexpr int32_t ROWS_PER_PART = 4;
constexpr float FIGURE_ASPECT = 2.0f * PLANE_HALF_WIDTH * SCREEN_HEIGHTS_PER_UNIT;  // the plane's width over its height

// On the ground or the water surface straight ahead of the eye, turned by
// the direction the player last moved in.
void DrawPlayerFigure(const World& world, const Assets& assets, Vec4 f, Frame& frame)
{
    const PlayerRecord& player = world.player;
    const Vec4 eye = player.position;
    const float px = eye.x + ProjectionScale * f.x;
    const float py = eye.y + ProjectionScale * f.y;
    const float ground = TerrainHeightAt(world, px, py);
    const float pz = (ground > Settings.waterlevel ? ground : Settings.waterlevel) + FIGURE_LIFT;
    const float dx = px - eye.x, dy = py - eye.y, dz = pz - eye.z;
    const SineCosine turn = RoundedSinCos(-player.yaw);
    const float s = turn.sin, c = turn.cos;
    // Turning by the negative yaw splits the offset into d, the depth ahead, and l, the shift
    // sideways; at yaw 0 they are simply dy and dx.
    const float d = dy * c + dx * s;
    const float l = dx * c - dy * s;
    const float W = (float)frame.width, H = (float)frame.height;
    // The height shrinks as d grows: at d equal to ProjectionScale the figure is as tall as the
    // screen.
    const float sh = ProjectionScale * H / d;
    const float sw = sh * FIGURE_ASPECT;
    const int32_t column = (int32_t)((float)(frame.width / 2) - sw * 0.5f + W * l * ProjectionScale / d * SCREEN_WIDTHS_PER_UNIT);
    // Taking off sh makes this the top edge, so the feet land on the projected point.
    const int32_t row = (int32_t)((float)(frame.height / 2) - sh - dz * H * ProjectionScale / d * SCREEN_HEIGHTS_PER_UNIT);
    const int32_t animation = player.throwing ? THROW_ANIMATION : ViewedDirection(player.yaw, player.move_heading);
    const Image* picture = AnimationFrame(assets, FIGURE_SET, animation, player.figure_time);
    SpriteBlit blit;
    if (!ClipSprite(picture, column, row, (int32_t)sw, (int32_t)sh, &blit, frame))
        return;
    const Vec4 position = {px, py, pz, 0.0f}, normal = {f.x, f.y, 0.0f, 0.0f};
    ParallelFor(frame.height, ROWS_PER_PART, [&blit, d, position, normal, &frame](int32_t first, int32_t end) {
        BlitSpriteRows(blit, d, position, normal, first, end, frame);
    });
}
