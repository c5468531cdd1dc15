// Kept only as a check: the fast blitter, drawn in row bands by threads, must equal this plain one.

#include "render/sprite_reference.h"

#include <algorithm>

#include "frame/frame.h"

bool ReferenceDrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h, float depth, Vec4 position,
                         Vec4 normal, Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t H = frame.height;
    if (x + w <= 0 || y + h <= 0 || x >= W || y >= H)
        return false;
    const int32_t x0 = std::max(x, 0);
    const int32_t y0 = std::max(y, 0);
    const int32_t dw = x > 0 ? std::min(w, W - x) : std::min(x + w, W);
    const int32_t dh = y > 0 ? std::min(h, H - y) : std::min(y + h, H);
    // Zero and negative sizes that got past the first test end here, before the divisions by w and
    // h.
    if (dw <= 0 || dh <= 0)
        return false;
    const int64_t iw = image->width, ih = image->height;
    // The source size is cut to the visible part first and then spread over it. A 10-wide picture
    // drawn 20 wide at x = -5 shows column 2 + 1 * 7 / 15 = 2 at screen column 1, where (5 + 1) *
    // 10 / 20 would give 3.
    const int64_t sw = iw * dw / w, sh = ih * dh / h;
    const int64_t sx = x < 0 ? iw * -(int64_t)x / w : 0;
    const int64_t sy = y < 0 ? ih * -(int64_t)y / h : 0;

    const uint8_t* key = image->pixels;
    const Vec4 n = {-normal.x, -normal.y, -normal.z, 0.0f};
    for (int32_t i = 0; i < dh; i++) {
        const int64_t ry = sy + i * sh / dh;
        // Rows are stored bottom first, so the top row is the last one in memory.
        const uint8_t* row = image->pixels + (ih - 1 - ry) * image->stride;
        for (int32_t j = 0; j < dw; j++) {
            const int64_t cx = sx + j * sw / dw;
            const uint8_t* source = row + 3 * cx;
            if (source[0] == key[0] && source[1] == key[1] && source[2] == key[2])
                continue;
            const size_t p = (size_t)(y0 + i) * W + (x0 + j);
            // Equal depth is drawn over, so the later sprite wins a tie; a NaN in the buffer keeps
            // its pixel.
            if (!(frame.DepthBuffer[p] >= depth))
                continue;
            frame.ScenePixels[p].blue = source[0];
            frame.ScenePixels[p].green = source[1];
            frame.ScenePixels[p].red = source[2];
            frame.DepthBuffer[p] = depth;
            frame.NormalBuffer[p] = n;
            frame.PositionBuffer[p] = position;
        }
    }
    return true;
}
