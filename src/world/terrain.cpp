#include "world/terrain.h"

#include "platform/platform.h"
#include "platform/thread_pool.h"
#include "world/assets.h"

static int32_t HeightStep(const World& world, int32_t tx, int32_t ty)
{
    return world.TerrainMap[TexelIndex(tx, ty)].height;
}

// 1 / (length of (p, q, 1) + NORMALIZE_EPSILON).
static float TriangleScale(float p, float q)
{
    return 1.0f / (std::sqrt(p * p + q * q + 1.0f * 1.0f) + NORMALIZE_EPSILON);
}

// From the height differences to the neighbours at x + 1 (a), y + 1 (b),
// x - 1 (c) and y - 1 (d): the four triangle normals round the texel, each
// made unit length, summed and made unit length again.
static inline Vec4 NormalOfSlopes(float a, float b, float c, float d)
{
    const float k1 = TriangleScale(-a, -b);
    const float k2 = TriangleScale(-a, d);
    const float k3 = TriangleScale(c, -b);
    const float k4 = TriangleScale(c, d);
    const float x = k1 * -a + k2 * -a + k3 * c + k4 * c;
    const float y = k1 * -b + k2 * d + k3 * -b + k4 * d;
    const float z = k1 + k2 + k3 + k4;
    const float length = std::sqrt(x * x + y * y + z * z) + NORMALIZE_EPSILON;
    return Vec4{x / length, y / length, z / length, 0.0f};
}

// Slopes are in raw height steps per texel, four times the geometry's.
void ComputeTexelNormal(World& world, int32_t tx, int32_t ty)
{
    const int32_t h0 = HeightStep(world, tx, ty);
    const float a = (float)(HeightStep(world, tx + 1, ty) - h0);
    const float b = (float)(HeightStep(world, tx, ty + 1) - h0);
    const float c = (float)(HeightStep(world, tx - 1, ty) - h0);
    const float d = (float)(HeightStep(world, tx, ty - 1) - h0);
    world.NormalMap[TexelIndex(tx, ty)] = NormalOfSlopes(a, b, c, d);
}

// Texel row tx comes from stored row 2047 - tx, so the top of each picture
// as viewed is row 0.
static void CopyPictureRows(World& world, const Assets& assets, int32_t firstRow, int32_t endRow)
{
    const Image& colorMap = *assets.ColorMapImage;
    const Image& heightMap = *assets.HeightMapImage;
    for (int32_t tx = firstRow; tx < endRow; tx++) {
        const int32_t k = TERRAIN_MASK - tx;
        const uint8_t* color = colorMap.pixels + (size_t)k * (size_t)colorMap.stride;
        const uint8_t* height = heightMap.pixels + (size_t)k * (size_t)heightMap.stride;
        Texel* row = world.TerrainMap + (size_t)tx * TERRAIN_SIZE;
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            row[ty] = Texel{color[3 * ty], color[3 * ty + 1], color[3 * ty + 2], height[3 * ty]};
    }
}

// ComputeTexelNormal over whole rows; inside a row the columns need no
// mask, which lets the loop vectorise.
static void ComputeNormalRows(World& world, int32_t firstRow, int32_t endRow)
{
    for (int32_t tx = firstRow; tx < endRow; tx++) {
        const Texel* row = world.TerrainMap + (size_t)tx * TERRAIN_SIZE;
        const Texel* next = world.TerrainMap + (size_t)((tx + 1) & TERRAIN_MASK) * TERRAIN_SIZE;
        const Texel* prev = world.TerrainMap + (size_t)((tx - 1) & TERRAIN_MASK) * TERRAIN_SIZE;
        Vec4* normals = world.NormalMap + (size_t)tx * TERRAIN_SIZE;
        ComputeTexelNormal(world, tx, 0);
        for (int32_t ty = 1; ty < TERRAIN_MASK; ty++) {
            const int32_t h0 = row[ty].height;
            normals[ty] = NormalOfSlopes((float)(next[ty].height - h0), (float)(row[ty + 1].height - h0),
                                         (float)(prev[ty].height - h0), (float)(row[ty - 1].height - h0));
        }
        ComputeTexelNormal(world, tx, TERRAIN_MASK);
    }
}

static uint32_t HeightQuadAt(const World& world, int32_t tx, int32_t ty)
{
    return (uint32_t)HeightStep(world, tx, ty) | (uint32_t)HeightStep(world, tx, ty + 1) << 8 |
           (uint32_t)HeightStep(world, tx + 1, ty + 1) << 16 | (uint32_t)HeightStep(world, tx + 1, ty) << 24;
}

// HeightQuadAt over whole rows; inside a row the columns need no mask.
static void ComputeHeightQuadRows(World& world, int32_t firstRow, int32_t endRow)
{
    for (int32_t tx = firstRow; tx < endRow; tx++) {
        const Texel* row = world.TerrainMap + (size_t)tx * TERRAIN_SIZE;
        const Texel* next = world.TerrainMap + (size_t)((tx + 1) & TERRAIN_MASK) * TERRAIN_SIZE;
        uint32_t* quads = world.height_quads.get() + (size_t)tx * TERRAIN_SIZE;
        for (int32_t ty = 0; ty < TERRAIN_MASK; ty++)
            quads[ty] = (uint32_t)row[ty].height | (uint32_t)row[ty + 1].height << 8 |
                        (uint32_t)next[ty + 1].height << 16 | (uint32_t)next[ty].height << 24;
        quads[TERRAIN_MASK] = HeightQuadAt(world, tx, TERRAIN_MASK);
    }
}

void RefreshHeightQuads(World& world, int32_t tx, int32_t ty)
{
    for (int32_t dx = -1; dx <= 0; dx++)
        for (int32_t dy = -1; dy <= 0; dy++)
            world.height_quads[TexelIndex(tx + dx, ty + dy)] = HeightQuadAt(world, tx + dx, ty + dy);
}

// Every texel is written by exactly one part from inputs no part changes,
// so the result is the same as one pass in order.
constexpr int32_t ROWS_PER_PART = 32;

void BuildTerrainMaps(World& world, const Assets& assets)
{
    if (!world.TerrainMap || !world.NormalMap || !world.height_quads)
        PlatformFatal("Not enough memory for the terrain maps.\n");
    ParallelFor(TERRAIN_SIZE, ROWS_PER_PART,
                [&world, &assets](int32_t first, int32_t end) { CopyPictureRows(world, assets, first, end); });
    ParallelFor(TERRAIN_SIZE, ROWS_PER_PART,
                [&world](int32_t first, int32_t end) { ComputeNormalRows(world, first, end); });
    ComputeHeightQuads(world);
}

void ComputeHeightQuads(World& world)
{
    ParallelFor(TERRAIN_SIZE, ROWS_PER_PART,
                [&world](int32_t first, int32_t end) { ComputeHeightQuadRows(world, first, end); });
}
