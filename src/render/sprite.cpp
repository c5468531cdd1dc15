#include "render/sprite.h"

#include <algorithm>

// The visible width of a span of length w at x on a line of `size` pixels.
static int32_t VisibleSpan(int32_t x, int32_t w, int32_t size)
{
    return x > 0 ? std::min(w, size - x) : std::min(x + w, size);
}

bool SpriteShows(int32_t x, int32_t y, int32_t w, int32_t h, const Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t H = frame.height;
    if (x + w <= 0 || y + h <= 0 || x >= W || y >= H)
        return false;
    return VisibleSpan(x, w, W) > 0 && VisibleSpan(y, h, H) > 0;
}

bool ClipSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h, SpriteBlit* blit,
                const Frame& frame)
{
    if (!SpriteShows(x, y, w, h, frame))
        return false;
    const int32_t dw = VisibleSpan(x, w, frame.width);
    const int32_t dh = VisibleSpan(y, h, frame.height);
    // 64-bit products: a sprite right in front of the eye is far wider
    // than the screen, and picture width times its overhang can pass 2^31.
    const int64_t iw = image->width;
    const int64_t ih = image->height;
    blit->image = image;
    blit->sw = (int32_t)(iw * dw / w);
    blit->sh = (int32_t)(ih * dh / h);
    blit->sx = x < 0 ? (int32_t)(iw * -(int64_t)x / w) : 0;
    blit->sy = y < 0 ? (int32_t)(ih * -(int64_t)y / h) : 0;
    blit->x0 = std::max(x, 0);
    blit->y0 = std::max(y, 0);
    blit->dw = dw;
    blit->dh = dh;
    return true;
}

void DrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h,
                float depth, Vec4 position, Vec4 normal, Frame& frame)
{
    SpriteBlit blit;
    if (ClipSprite(image, x, y, w, h, &blit, frame))
        BlitSpriteRows(blit, depth, position, normal, 0, frame.height, frame);
}

void BlitSprite(const Image* image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t x0, int32_t y0, int32_t dw, int32_t dh,
                float depth, Vec4 position, Vec4 normal, Frame& frame)
{
    BlitSpriteRows({image, sx, sy, sw, sh, x0, y0, dw, dh}, depth, position, normal, 0, frame.height, frame);
}

void BlitSpriteRows(const SpriteBlit& blit, float depth, Vec4 position, Vec4 normal,
                    int32_t firstRow, int32_t endRow, Frame& frame)
{
    Pixel* scene = frame.ScenePixels.data();
    float* depthBuffer = frame.DepthBuffer.data();
    Vec4* normalBuffer = frame.NormalBuffer.data();
    Vec4* positionBuffer = frame.PositionBuffer.data();
    const Image* image = blit.image;
    const uint8_t* key = image->pixels;
    const Vec4 facing = {-normal.x, -normal.y, -normal.z, 0.0f};
    const int32_t dw = blit.dw;
    // The source column sx + j * sw / dw, stepped as quotient and remainder.
    const int32_t columnStep = blit.sw / dw;
    const int32_t remainderStep = blit.sw % dw;
    const int32_t firstLine = std::max(0, firstRow - blit.y0);
    const int32_t endLine = std::min(blit.dh, endRow - blit.y0);
    for (int32_t i = firstLine; i < endLine; i++) {
        const int32_t ry = blit.sy + (int32_t)((int64_t)i * blit.sh / blit.dh);
        const uint8_t* row = image->pixels + (int64_t)(image->height - 1 - ry) * image->stride;
        const int32_t p0 = (blit.y0 + i) * frame.width + blit.x0;
        int32_t cx = blit.sx;
        int32_t remainder = 0;
        for (int32_t j = 0; j < dw; j++) {
            const uint8_t* source = row + 3 * cx;
            const int32_t p = p0 + j;
            const bool keyed = source[0] == key[0] && source[1] == key[1] && source[2] == key[2];
            if (!keyed && depthBuffer[p] >= depth) {
                scene[p].blue = source[0];
                scene[p].green = source[1];
                scene[p].red = source[2];
                depthBuffer[p] = depth;
                normalBuffer[p] = facing;
                positionBuffer[p] = position;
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
