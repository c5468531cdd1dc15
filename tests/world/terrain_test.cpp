#include "world/terrain.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "platform/thread_pool.h"
#include "world/assets.h"

namespace {

constexpr size_t TEXELS = (size_t)TERRAIN_SIZE * TERRAIN_SIZE;

// A fresh world, also for a case that sets up again: every texel and
// normal zero.
struct FlatTerrain : ::testing::Test {
    World world;

    void SetUp() override { world = World{}; }

    void SetHeight(int32_t tx, int32_t ty, uint8_t height) { world.TerrainMap[TexelIndex(tx, ty)].height = height; }
    void SetColor(int32_t tx, int32_t ty, uint8_t blue, uint8_t green, uint8_t red)
    {
        Texel& texel = world.TerrainMap[TexelIndex(tx, ty)];
        texel.blue = blue;
        texel.green = green;
        texel.red = red;
    }
    Vec4 Normal(int32_t tx, int32_t ty) { return world.NormalMap[TexelIndex(tx, ty)]; }
};

void ExpectNear(Vec4 actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
    EXPECT_NEAR(actual.z, z, 1e-6f);
}

bool SameBits(Vec4 a, Vec4 b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(FlatTerrain, HeightBlendsTheFourTexelsWithTheirOwnWeights)
{
    // Weights 0.1875, 0.5625, 0.1875 and 0.0625 are exact in binary, and
    // every height gets a different one.
    SetHeight(10, 20, 16);
    SetHeight(10, 21, 32);
    SetHeight(11, 21, 64);
    SetHeight(11, 20, 128);
    EXPECT_EQ(TerrainHeightAt(world, 10.25f, 20.75f), 10.25f);

    SetHeight(1024, 1024, 40);
    SetHeight(1025, 1024, 90);
    SetHeight(1024, 1025, 200);
    EXPECT_EQ(TerrainHeightAt(world, 1024.5f, 1024.0f), (40 + 90) / 2 * 0.25f);
    EXPECT_EQ(TerrainHeightAt(world, 1024.0f, 1024.5f), (40 + 200) / 2 * 0.25f);
    SetHeight(3, 4, 255);
    EXPECT_EQ(TerrainHeightAt(world, 3.0f, 4.0f), 63.75f);
}

TEST_F(FlatTerrain, HeightWrapsEvery2048UnitsAndTruncatesNegativesTowardZero)
{
    SetHeight(0, 0, 100);
    SetHeight(1, 0, 60);
    SetHeight(2047, 0, 8);
    SetHeight(0, 2047, 12);
    EXPECT_EQ(TerrainHeightAt(world, 2048.0f, 0.0f), TerrainHeightAt(world, 0.0f, 0.0f));
    EXPECT_EQ(TerrainHeightAt(world, 0.0f, 2048.0f), 25.0f);
    EXPECT_EQ(TerrainHeightAt(world, 4096.0f + 1.0f, 0.0f), 15.0f);
    // Past the last row the blend reaches round to row 0.
    EXPECT_EQ(TerrainHeightAt(world, 2047.5f, 0.0f), (8 + 100) / 2 * 0.25f);
    EXPECT_EQ(TerrainHeightAt(world, 0.0f, 2047.5f), (12 + 100) / 2 * 0.25f);
    // Between -1 and 0 the integer part is 0 and the fraction -0.5: the
    // weights 1.5 and -0.5 extrapolate from rows 0 and 1, row 2047 unused.
    EXPECT_EQ(TerrainHeightAt(world, -0.5f, 0.0f), (1.5f * 100 - 0.5f * 60) * 0.25f);
    // Below -1 the integer part is negative and masked: -1 is row 2047.
    EXPECT_EQ(TerrainHeightAt(world, -1.0f, 0.0f), 2.0f);
}

TEST_F(FlatTerrain, ColorBlendsEachChannelTruncatesAndCapsExtrapolation)
{
    SetColor(10, 20, 0, 1, 0);
    SetColor(10, 21, 0, 2, 0);
    SetColor(11, 21, 0, 3, 0);
    SetColor(11, 20, 10, 4, 255);
    // Blue 0.625 and green 2.125 truncate; red 15.9375 does too.
    EXPECT_EQ(TerrainColorAt(world, 10.25f, 20.75f), 0u | 2u << 8 | 15u << 16);

    // At x = -0.5 the weights are 1.5 for row 0 and -0.5 for row 1.
    SetColor(0, 0, 250, 0, 100);
    SetColor(1, 0, 0, 200, 100);
    const uint32_t color = TerrainColorAt(world, -0.5f, 0.0f);
    EXPECT_EQ(color & 0xFF, 255u);
    EXPECT_EQ(color >> 8 & 0xFF, 0u);
    EXPECT_EQ(color >> 16 & 0xFF, 100u);
}

TEST_F(FlatTerrain, FlatHeightsGiveStraightUpNormals)
{
    for (uint8_t level : {0, 77, 255}) {
        std::memset(world.TerrainMap, 0, TEXELS * sizeof(Texel));
        for (size_t i = 0; i < TEXELS; i++)
            world.TerrainMap[i].height = level;
        for (int32_t tx : {0, 1000, 2047})
            for (int32_t ty : {0, 5, 2047}) {
                ComputeTexelNormal(world, tx, ty);
                ExpectNear(Normal(tx, ty), 0.0f, 0.0f, 1.0f);
                EXPECT_EQ(Normal(tx, ty).w, 0.0f);
            }
    }
}

// One height step up at one neighbour of a texel tilts its normal by 22.5
// degrees away from that neighbour: slopes are in steps per texel, not in
// world units. At the map's edges the neighbour lies across the edge.
TEST_F(FlatTerrain, TexelNormalLeansAwayFromARaisedNeighbourAcrossTheMapsEdges)
{
    const float s = std::sin(0.39269908f);
    const float c = std::cos(0.39269908f);
    const struct {
        int32_t tx, ty;  // the texel at an edge
        int32_t dx, dy;  // where its raised neighbour lies
        float x, y;
    } cases[] = {
        {0, 5, -1, 0, s, 0.0f},      // row 2047
        {2047, 5, 1, 0, -s, 0.0f},   // row 0
        {7, 2047, 0, 1, 0.0f, -s},   // column 0
        {7, 0, 0, -1, 0.0f, s},      // column 2047
    };
    for (const auto& k : cases) {
        SetUp();
        SetHeight((k.tx + k.dx) & TERRAIN_MASK, (k.ty + k.dy) & TERRAIN_MASK, 1);
        ComputeTexelNormal(world, k.tx, k.ty);
        const Vec4 edge = Normal(k.tx, k.ty);
        ExpectNear(edge, k.x, k.y, c);

        SetUp();
        SetHeight(1000 + k.dx, 1000 + k.dy, 1);
        ComputeTexelNormal(world, 1000, 1000);
        EXPECT_TRUE(SameBits(edge, Normal(1000, 1000))) << "texel " << k.tx << ", " << k.ty;
    }
}

TEST_F(FlatTerrain, ComputeTexelNormalMasksItsCoordinates)
{
    SetHeight(2047, 3, 9);
    ComputeTexelNormal(world, -2048, 2048 + 3);
    const Vec4 masked = Normal(0, 3);
    EXPECT_GT(masked.x, 0.5f);
    ComputeTexelNormal(world, 0, 3);
    EXPECT_TRUE(SameBits(masked, Normal(0, 3)));
}

TEST_F(FlatTerrain, NormalSamplerBlendsAndRenormalisesLeavingWAlone)
{
    world.NormalMap[TexelIndex(30, 40)] = Vec4{1.0f, 0.0f, 0.0f, 0.0f};
    world.NormalMap[TexelIndex(31, 40)] = Vec4{0.0f, 1.0f, 0.0f, 0.0f};
    Vec4 normal{9.0f, 9.0f, 9.0f, 7.0f};
    TerrainNormalAt(world, 30.5f, 40.0f, &normal);
    ExpectNear(normal, 0.70710677f, 0.70710677f, 0.0f);
    EXPECT_EQ(normal.w, 7.0f);

    for (size_t i = 0; i < TEXELS; i++)
        world.NormalMap[i] = Vec4{0.0f, 0.0f, 1.0f, 0.0f};
    for (float x : {-0.75f, 0.0f, 1023.3f, 2047.9f, 5000.5f}) {
        TerrainNormalAt(world, x, 0.5f * x, &normal);
        ExpectNear(normal, 0.0f, 0.0f, 1.0f);
    }
}

// Pictures with every pixel telling where it lies: blue and green the low
// bytes of column and stored row, red their high bits. The colour map is
// taller and wider than 2048 and has padded rows.
struct TerrainPictures : ::testing::Test {
    World world;
    static constexpr int32_t COLOR_WIDTH = 2050;
    static constexpr int32_t COLOR_HEIGHT = 2049;
    std::vector<uint8_t> color_rows;
    std::vector<uint8_t> height_rows;
    Image color_image;
    Image height_image;
    Assets maps = {};

    static Bgr Where(int32_t column, int32_t row)
    {
        return Bgr{(uint8_t)column, (uint8_t)row, (uint8_t)(column >> 8 | (row >> 8) << 4)};
    }
    static uint8_t HeightAt(int32_t column, int32_t row) { return (uint8_t)(row * 7 + column * 3 + (row * column) % 5); }

    void SetUp() override
    {
        color_rows = StoredRows(COLOR_WIDTH, COLOR_HEIGHT, Where);
        height_rows = StoredRows(TERRAIN_SIZE, TERRAIN_SIZE,
                                [](int32_t c, int32_t r) { return Bgr{HeightAt(c, r), 0xEE, 0xDD}; });
        color_image = ImageOver(color_rows, COLOR_WIDTH, COLOR_HEIGHT);
        height_image = ImageOver(height_rows, TERRAIN_SIZE, TERRAIN_SIZE);
        maps.ColorMapImage = &color_image;
        maps.HeightMapImage = &height_image;
    }
};

TEST_F(TerrainPictures, TexelRowsComeFromStoredRowsCountedDownFrom2047)
{
    std::memset(world.TerrainMap, 0xCC, TEXELS * sizeof(Texel));
    BuildTerrainMaps(world, maps);
    for (int32_t tx : {0, 1, 255, 256, 1024, 2046, 2047})
        for (int32_t ty : {0, 1, 300, 2047}) {
            const Texel texel = world.TerrainMap[TexelIndex(tx, ty)];
            const Bgr expected = Where(ty, 2047 - tx);
            EXPECT_EQ(texel.blue, expected.blue) << tx << ", " << ty;
            EXPECT_EQ(texel.green, expected.green) << tx << ", " << ty;
            EXPECT_EQ(texel.red, expected.red) << tx << ", " << ty;
            EXPECT_EQ(texel.height, HeightAt(ty, 2047 - tx)) << tx << ", " << ty;
        }
}

TEST_F(TerrainPictures, BuiltNormalsEqualOnePassInOrderBitForBitOnAnyNumberOfThreads)
{
    std::memset(world.NormalMap, 0, TEXELS * sizeof(Vec4));
    BuildTerrainMaps(world, maps);
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            ComputeTexelNormal(world, tx, ty);
    const std::vector<Vec4> inOrder(world.NormalMap, world.NormalMap + TEXELS);
    const std::vector<Texel> texels(world.TerrainMap, world.TerrainMap + TEXELS);
    for (int32_t threads : {1, 8}) {
        SetParallelThreads(threads);
        std::memset(world.TerrainMap, 0xCC, TEXELS * sizeof(Texel));
        std::memset(world.NormalMap, 0xFF, TEXELS * sizeof(Vec4));
        BuildTerrainMaps(world, maps);
        EXPECT_EQ(std::memcmp(texels.data(), world.TerrainMap, TEXELS * sizeof(Texel)), 0) << threads << " threads";
        EXPECT_EQ(std::memcmp(inOrder.data(), world.NormalMap, TEXELS * sizeof(Vec4)), 0) << threads << " threads";
    }
    // The heights are far from flat, so the normals are not all alike.
    EXPECT_LT(inOrder[TexelIndex(5, 5)].z, 0.9f);
}

}  // namespace
