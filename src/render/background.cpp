#include "render/background.h"

#include <algorithm>

#include "core/settings.h"
#include "core/vector_math.h"
#include "platform/thread_pool.h"
#include "render/sprite.h"
#include "world/assets.h"

constexpr float DEPTH_CLEAR_BEYOND = 2.0f;
constexpr int32_t PANORAMA_SCREENS = 5;  // screen widths for a full turn
constexpr int32_t ROWS_PER_PART = 8;

// One copy of the panorama strip, its left edge at screen column c;
// false when it misses the screen.
static bool PanoramaCopy(const Image* panorama, int32_t c, int32_t stripWidth, SpriteBlit* blit, const Frame& frame)
{
    const int32_t W = frame.width;
    if (!(c + stripWidth > 0 && c < W))
        return false;
    const int32_t x0 = c > 0 ? c : 0;
    const int32_t dw = c > 0 ? std::min(stripWidth, W - c) : std::min(c + stripWidth, W);
    if (dw <= 0)
        return false;
    const int64_t iw = panorama->width;
    const int32_t sw = (int32_t)(iw * dw / stripWidth);
    const int32_t sx = c < 0 ? (int32_t)(iw * -(int64_t)c / stripWidth) : 0;
    *blit = {panorama, sx, 0, sw, panorama->height, x0, 0, dw, frame.height};
    return true;
}

// A band of rows per thread. The strip is five screens wide and repeated
// once to its left, so the two copies always cover the screen; it moves
// right as the yaw grows.
void DrawBackground(const World& world, const Assets& assets, Vec4 view, Frame& frame)
{
    SpriteBlit copies[2];
    int32_t n = 0;
    if (frame.width > 0 && frame.height > 0) {
        const int32_t A = PANORAMA_SCREENS * frame.width;
        const float B = (float)frame.width * world.player.yaw * (float)PANORAMA_SCREENS * INV_TWO_PI;
        n += PanoramaCopy(assets.BackgroundImage, (int32_t)B, A, &copies[n], frame);
        n += PanoramaCopy(assets.BackgroundImage, (int32_t)(B - (float)A), A, &copies[n], frame);
    }
    const float cleared = (float)Settings.view_dist + DEPTH_CLEAR_BEYOND;
    const float depth = (float)Settings.view_dist;
    const size_t W = (size_t)frame.width;
    float* depthBuffer = frame.DepthBuffer.data();
    ParallelFor(frame.height, ROWS_PER_PART, [&](int32_t first, int32_t end) {
        std::fill(depthBuffer + first * W, depthBuffer + end * W, cleared);
        for (int32_t k = 0; k < n; k++)
            BlitSpriteRows(copies[k], depth, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, view, first, end, frame);
    });
}
