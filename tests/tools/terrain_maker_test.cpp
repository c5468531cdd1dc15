#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "terrain_maker.h"

namespace {

constexpr int N = TERRAIN_SIZE;

const std::vector<uint8_t>& Heights()
{
    static const std::vector<uint8_t> heights = MakeTerrainHeights(7);
    return heights;
}

int At(int row, int col)
{
    return Heights()[(size_t)(row & (N - 1)) * N + (size_t)(col & (N - 1))];
}

// Mean height step from each texel of one row (or column) `fixed` to its
// neighbour at (+dr, +dc).
double MeanStep(bool alongRows, int fixed, int dr, int dc)
{
    double sum = 0;
    for (int i = 0; i < N; i++) {
        const int row = alongRows ? fixed : i, col = alongRows ? i : fixed;
        sum += std::abs(At(row + dr, col + dc) - At(row, col));
    }
    return sum / N;
}

}  // namespace

TEST(TerrainHeights, SpanTheWholeByteRangeWithAQuarterToAThirdUnderWater)
{
    const auto [low, high] = std::minmax_element(Heights().begin(), Heights().end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, 255);
    const double wet = std::count_if(Heights().begin(), Heights().end(),
                                     [](uint8_t h) { return h < WATER_HEIGHT; }) / (double)(N * N);
    EXPECT_GE(wet, 0.25);
    EXPECT_LE(wet, 1.0 / 3.0);
}

TEST(TerrainHeights, TheStartIsOnDryLandWithRoomAroundIt)
{
    for (int row = START_TEXEL - DRY_START_RADIUS; row <= START_TEXEL + DRY_START_RADIUS; row++)
        for (int col = START_TEXEL - DRY_START_RADIUS; col <= START_TEXEL + DRY_START_RADIUS; col++)
            if (std::hypot(row - START_TEXEL, col - START_TEXEL) <= DRY_START_RADIUS) {
                ASSERT_GE(At(row, col), WATER_HEIGHT) << row << ", " << col;
            }
}

// Across the map's edges the land goes on as smoothly as anywhere inside.
TEST(TerrainHeights, TileSeamlesslyInBothDirections)
{
    const double inside = (MeanStep(false, 1000, 0, 1) + MeanStep(true, 1000, 1, 0)) / 2;
    EXPECT_LT(MeanStep(false, N - 1, 0, 1), 2 * inside + 0.5);
    EXPECT_LT(MeanStep(true, N - 1, 1, 0), 2 * inside + 0.5);
}

TEST(TerrainHeights, FollowTheSeed)
{
    EXPECT_EQ(MakeTerrainHeights(7), Heights());
    EXPECT_NE(MakeTerrainHeights(8), Heights());
}

TEST(TerrainPictures, HeightIsGreyAndTheLandColoursFollowIt)
{
    const Canvas height = HeightMapPicture(Heights());
    const Canvas color = ColorMapPicture(Heights(), 7);
    ASSERT_EQ(height.width, N);
    ASSERT_EQ(color.height, N);
    const size_t peak = std::max_element(Heights().begin(), Heights().end()) - Heights().begin();
    EXPECT_EQ(height.pixels[peak], (Pixel24{255, 255, 255}));
    const Pixel24 snow = color.pixels[peak];
    EXPECT_GT(std::min({snow.red, snow.green, snow.blue}), 200) << "the highest peak is snowy";
    const Pixel24 meadow = color.pixels[(size_t)START_TEXEL * N + START_TEXEL];
    EXPECT_GT(meadow.green, meadow.red) << "the start lies on grass";
    EXPECT_GT(meadow.green, meadow.blue);
}
