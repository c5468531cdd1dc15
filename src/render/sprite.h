#pragma once

#include <cstdint>

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/image.h"

// The projection plane shared by every renderer: its distance from the eye
// and its half width and height. A sprite at camera depth d is drawn
// ProjectionScale / d as large as it is; one plane unit across is a quarter
// of the screen's width, one unit up a third of its height.
constexpr float ProjectionScale = 3.0f;
constexpr float PLANE_HALF_WIDTH = 2.0f;
constexpr float PLANE_HALF_HEIGHT = 1.5f;
constexpr float SCREEN_WIDTHS_PER_UNIT = 1.0f / (2.0f * PLANE_HALF_WIDTH);
constexpr float SCREEN_HEIGHTS_PER_UNIT = 1.0f / (2.0f * PLANE_HALF_HEIGHT);

// Draws the picture scaled to w x h with its top-left corner at (x, y),
// clipped to the screen, colour-keyed and depth-tested.
void DrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h,
                float depth, Vec4 position, Vec4 normal, Frame& frame);

// Draws an already clipped source rectangle into an already clipped
// destination rectangle.
void BlitSprite(const Image* image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t x0, int32_t y0, int32_t dw, int32_t dh,
                float depth, Vec4 position, Vec4 normal, Frame& frame);

// The part of a picture that DrawSprite shows and where it goes.
struct SpriteBlit {
    const Image* image;
    int32_t sx, sy, sw, sh;  // source, rows from the picture's top
    int32_t x0, y0, dw, dh;  // destination on the screen
};

// Whether any of the w x h rectangle at (x, y) lies on the screen.
bool SpriteShows(int32_t x, int32_t y, int32_t w, int32_t h, const Frame& frame);

// DrawSprite's clipping; false when nothing shows.
bool ClipSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h, SpriteBlit* blit,
                const Frame& frame);

// BlitSprite over the screen rows firstRow .. endRow - 1 alone, so that
// bands of the screen can be drawn apart, each in the same order.
void BlitSpriteRows(const SpriteBlit& blit, float depth, Vec4 position, Vec4 normal,
                    int32_t firstRow, int32_t endRow, Frame& frame);
