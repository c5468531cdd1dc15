#pragma once

// Fills a world's terrain grids for the renderer tests.

#include <cstdint>

#include "render/scene_fixture.h"
#include "world/terrain.h"

// Every texel the same: height in steps of 0.25, colour, normal straight up.
inline void FillFlatTerrain(World& world, uint8_t height, Rgb colour)
{
    for (int32_t i = 0; i < TERRAIN_SIZE * TERRAIN_SIZE; i++) {
        world.TerrainMap[i] = Texel{colour.blue, colour.green, colour.red, height};
        world.NormalMap[i] = Vec4{0.0f, 0.0f, 1.0f, 0.0f};
    }
    ComputeHeightQuads(world);
}

// The generated maps when data/ holds them, else a deterministic pattern of
// hills, valleys below the water and sharp steps; normals computed the
// game's way.
void FillRealSizedTerrain(World& world);
