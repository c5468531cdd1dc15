#pragma once

#include <cmath>
#include <cstdint>

#include "core/vec4.h"
#include "core/vector_math.h"

struct Assets;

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

// Fills both maps from ColorMapImage and HeightMapImage, then every normal.
void BuildTerrainMaps(const Assets& assets);
void ComputeTexelNormal(int32_t tx, int32_t ty);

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
inline float HeightAtTaps(const BilinearTaps& t)
{
    const Texel* map = TerrainMap;
    return (t.w00 * (float)map[t.i00].height + t.w01 * (float)map[t.i01].height +
            t.w11 * (float)map[t.i11].height + t.w10 * (float)map[t.i10].height) *
           0.25f;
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

inline TerrainColor ColorAtTaps(const BilinearTaps& t)
{
    const Texel a = TerrainMap[t.i00], b = TerrainMap[t.i01], c = TerrainMap[t.i11], d = TerrainMap[t.i10];
    return {BlendColorChannel(t, a.blue, b.blue, c.blue, d.blue), BlendColorChannel(t, a.green, b.green, c.green, d.green),
            BlendColorChannel(t, a.red, b.red, c.red, d.red)};
}

// The unit normal; w is 0.
inline Vec4 NormalAtTaps(const BilinearTaps& t)
{
    const Vec4 a = NormalMap[t.i00], b = NormalMap[t.i01], c = NormalMap[t.i11], d = NormalMap[t.i10];
    const float nx = t.w00 * a.x + t.w01 * b.x + t.w11 * c.x + t.w10 * d.x;
    const float ny = t.w00 * a.y + t.w01 * b.y + t.w11 * c.y + t.w10 * d.y;
    const float nz = t.w00 * a.z + t.w01 * b.z + t.w11 * c.z + t.w10 * d.z;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz) + NORMALIZE_EPSILON;
    return {nx / length, ny / length, nz / length, 0.0f};
}

inline float TerrainHeightAt(float x, float y)
{
    return HeightAtTaps(BilinearAt(x, y));
}

// Blue, green and red in bytes 0 to 2; byte 3 is 0.
inline uint32_t TerrainColorAt(float x, float y)
{
    const TerrainColor color = ColorAtTaps(BilinearAt(x, y));
    return color.blue | color.green << 8 | color.red << 16;
}

// Sets x, y and z to the unit normal; the caller's w is left as it was.
inline void TerrainNormalAt(float x, float y, Vec4* normal)
{
    const Vec4 n = NormalAtTaps(BilinearAt(x, y));
    normal->x = n.x;
    normal->y = n.y;
    normal->z = n.z;
}
