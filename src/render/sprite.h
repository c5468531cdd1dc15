#pragma once

#include <cstdint>

#include "app/vec4.h"
#include "world/image.h"

// Distance of the projection plane, shared by every renderer.
constexpr float ProjectionScale = 3.0f;

// Draws the picture scaled to w x h with its top-left corner at (x, y),
// clipped to the screen, colour-keyed and depth-tested.
void DrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h,
                float depth, Vec4 position, Vec4 normal);

// Draws an already clipped source rectangle into an already clipped
// destination rectangle.
void BlitSprite(const Image* image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t x0, int32_t y0, int32_t dw, int32_t dh,
                float depth, Vec4 position, Vec4 normal);
