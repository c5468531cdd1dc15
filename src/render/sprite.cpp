#include "render/sprite.h"

#include <algorithm>

#include "console/frame_buffers.h"

void DrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h,
                float depth, Vec4 position, Vec4 normal)
{
    const int32_t W = frameWidth;
    const int32_t H = frameHeight;
    if (x + w <= 0 || y + h <= 0 || x >= W || y >= H)
        return;
    const int32_t dw = x > 0 ? std::min(w, W - x) : std::min(x + w, W);
    const int32_t dh = y > 0 ? std::min(h, H - y) : std::min(y + h, H);
    if (dw <= 0 || dh <= 0)
        return;
    // 64-bit products: a sprite right in front of the eye is far wider
    // than the screen, and picture width times its overhang can pass 2^31.
    const int64_t iw = image->width;
    const int64_t ih = image->height;
    const int32_t sw = (int32_t)(iw * dw / w);
    const int32_t sh = (int32_t)(ih * dh / h);
    const int32_t sx = x < 0 ? (int32_t)(iw * -(int64_t)x / w) : 0;
    const int32_t sy = y < 0 ? (int32_t)(ih * -(int64_t)y / h) : 0;
    BlitSprite(image, sx, sy, sw, sh, std::max(x, 0), std::max(y, 0), dw, dh,
               depth, position, normal);
}

void BlitSprite(const Image* image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t x0, int32_t y0, int32_t dw, int32_t dh,
                float depth, Vec4 position, Vec4 normal)
{
    const uint8_t* key = image->pixels;
    const Vec4 facing = {-normal.x, -normal.y, -normal.z, 0.0f};
    // The source column sx + j * sw / dw, stepped as quotient and remainder.
    const int32_t columnStep = sw / dw;
    const int32_t remainderStep = sw % dw;
    for (int32_t i = 0; i < dh; i++) {
        const int32_t ry = sy + (int32_t)((int64_t)i * sh / dh);
        const uint8_t* row = image->pixels + (int64_t)(image->height - 1 - ry) * image->stride;
        const int32_t p0 = (y0 + i) * frameWidth + x0;
        int32_t cx = sx;
        int32_t remainder = 0;
        for (int32_t j = 0; j < dw; j++) {
            const uint8_t* source = row + 3 * cx;
            const int32_t p = p0 + j;
            const bool keyed = source[0] == key[0] && source[1] == key[1] && source[2] == key[2];
            if (!keyed && DepthBuffer[p] >= depth) {
                ScenePixels[p].blue = source[0];
                ScenePixels[p].green = source[1];
                ScenePixels[p].red = source[2];
                DepthBuffer[p] = depth;
                NormalBuffer[p] = facing;
                PositionBuffer[p] = position;
            }
            cx += columnStep;
            remainder += remainderStep;
            if (remainder >= dw) {
                remainder -= dw;
                cx += 1;
            }
        }
    }
}
