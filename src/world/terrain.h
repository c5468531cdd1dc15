#pragma once

#include <cmath>
#include <cstdint>

#include "core/vec4.h"
#include "core/vector_math.h"
#include "world/texel.h"
#include "world/world.h"

struct Assets;

// Fills both of the world's maps from the colour and height map pictures,
// then every normal.
void BuildTerrainMaps(World& world, const Assets& assets);
void ComputeTexelNormal(World& world, int32_t tx, int32_t ty);

// The world's height quads: word TexelIndex(tx, ty) holds the height steps
// of texels (tx, ty), (tx, ty + 1), (tx + 1, ty + 1) and (tx + 1, ty) in
// bytes 0 to 3 (as a value: byte k is bits 8k to 8k + 7), the taps
// i00, i01, i11 and i10 of BilinearAt.
void ComputeHeightQuads(World& world);
// After the height of texel (tx, ty) changed: the four quads that hold it.
void RefreshHeightQuads(World& world, int32_t tx, int32_t ty);

// The four texels around a world position and their weights. The integer
// part is truncated toward zero, so between -1 and 0 the fraction is
// negative and the weights extrapolate from texels 0 and 1.
struct BilinearTaps {
    int32_t i00, i01, i11, i10;
    float w00, w01, w11, w10;
};

inline BilinearTaps BilinearAt(float x, float y)
{
    const int32_t ix = (int32_t)x;
    const int32_t iy = (int32_t)y;
    const float fx = x - (float)ix;
    const float fy = y - (float)iy;
    BilinearTaps taps;
    taps.i00 = TexelIndex(ix, iy);
    taps.i01 = TexelIndex(ix, iy + 1);
    taps.i11 = TexelIndex(ix + 1, iy + 1);
    taps.i10 = TexelIndex(ix + 1, iy);
    taps.w00 = (1.0f - fx) * (1.0f - fy);
    taps.w01 = (1.0f - fx) * fy;
    taps.w11 = fx * fy;
    taps.w10 = fx * (1.0f - fy);
    return taps;
}

// The samplers, from taps a caller may have taken once for all three.

// World units; 0.25 per height step.
inline float HeightAtTaps(const World& world, const BilinearTaps& t)
{
    const Texel* map = world.TerrainMap;
    return (t.w00 * (float)map[t.i00].height + t.w01 * (float)map[t.i01].height + t.w11 * (float)map[t.i11].height +
            t.w10 * (float)map[t.i10].height) *
           HEIGHT_STEP_UNITS;
}

// Extrapolation can leave 0..255; the byte is capped rather than wrapped.
inline uint32_t BlendColorChannel(const BilinearTaps& t, float c00, float c01, float c11, float c10)
{
    const int32_t c = (int32_t)(t.w00 * c00 + t.w01 * c01 + t.w11 * c11 + t.w10 * c10);
    return c < 0 ? 0u : c > 255 ? 255u : (uint32_t)c;
}

struct TerrainColor {
    uint32_t blue, green, red;  // 0..255 each
};

inline TerrainColor ColorAtTaps(const World& world, const BilinearTaps& t)
{
    const Texel* map = world.TerrainMap;
    const Texel a = map[t.i00], b = map[t.i01], c = map[t.i11], d = map[t.i10];
    return {BlendColorChannel(t, a.blue, b.blue, c.blue, d.blue), BlendColorChannel(t, a.green, b.green, c.green, d.green),
            BlendColorChannel(t, a.red, b.red, c.red, d.red)};
}

// The unit normal; w is 0.
inline Vec4 NormalAtTaps(const World& world, const BilinearTaps& t)
{
    const Vec4* map = world.NormalMap;
    const Vec4 a = map[t.i00], b = map[t.i01], c = map[t.i11], d = map[t.i10];
    const float nx = t.w00 * a.x + t.w01 * b.x + t.w11 * c.x + t.w10 * d.x;
    const float ny = t.w00 * a.y + t.w01 * b.y + t.w11 * c.y + t.w10 * d.y;
    const float nz = t.w00 * a.z + t.w01 * b.z + t.w11 * c.z + t.w10 * d.z;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz) + NORMALIZE_EPSILON;
    return {nx / length, ny / length, nz / length, 0.0f};
}

inline float TerrainHeightAt(const World& world, float x, float y)
{
    return HeightAtTaps(world, BilinearAt(x, y));
}

// Blue, green and red in bytes 0 to 2; byte 3 is 0.
inline uint32_t TerrainColorAt(const World& world, float x, float y)
{
    const TerrainColor color = ColorAtTaps(world, BilinearAt(x, y));
    return color.blue | color.green << 8 | color.red << 16;
}

// Sets x, y and z to the unit normal; the caller's w is left as it was.
inline void TerrainNormalAt(const World& world, float x, float y, Vec4* normal)
{
    const Vec4 n = NormalAtTaps(world, BilinearAt(x, y));
    normal->x = n.x;
    normal->y = n.y;
    normal->z = n.z;
}
