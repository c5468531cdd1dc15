#pragma once

#include <cstdint>

#include "app/vec4.h"

constexpr int TERRAIN_SIZE = 2048;
constexpr int TERRAIN_MASK = TERRAIN_SIZE - 1;

struct Texel {
    uint8_t blue, green, red;
    uint8_t height;  // steps of 0.25 world units
};
static_assert(sizeof(Texel) == 4);

// Texel (tx, ty) is element tx * TERRAIN_SIZE + ty; world x selects the row.
extern Texel* TerrainMap;
extern Vec4* NormalMap;

inline int32_t TexelIndex(int32_t tx, int32_t ty)
{
    return (tx & TERRAIN_MASK) * TERRAIN_SIZE + (ty & TERRAIN_MASK);
}

void BuildTerrainMaps();
void ComputeTexelNormal(int32_t tx, int32_t ty);
float TerrainHeightAt(float x, float y);
uint32_t TerrainColorAt(float x, float y);
void TerrainNormalAt(float x, float y, Vec4* normal);
