#pragma once

#include <cstdint>

#include "world/world_limits.h"

constexpr int TERRAIN_MASK = TERRAIN_SIZE - 1;
constexpr int TERRAIN_SHIFT = 11;
static_assert(1 << TERRAIN_SHIFT == TERRAIN_SIZE);
constexpr float HEIGHT_STEP_UNITS = 0.25f;  // world units of one height step
constexpr int32_t TEXEL_COUNT = TERRAIN_SIZE * TERRAIN_SIZE;

struct Texel {
    uint8_t blue, green, red;
    uint8_t height;  // steps of 0.25 world units
};
static_assert(sizeof(Texel) == 4);

// Texel (tx, ty) is element tx * TERRAIN_SIZE + ty of the maps; world x
// selects the row.
inline int32_t TexelIndex(int32_t tx, int32_t ty)
{
    return (tx & TERRAIN_MASK) * TERRAIN_SIZE + (ty & TERRAIN_MASK);
}
