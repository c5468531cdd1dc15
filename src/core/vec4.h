#pragma once

// Positions, directions, per-pixel positions and normals, light positions.
// w carries no meaning and is 0 wherever the game sets it.
struct Vec4 {
    float x, y, z, w;
};
static_assert(sizeof(Vec4) == 16);
