/*
 * Checks the terrain generator in two stages: the height field made from a seed, then the grey and
 * colour pictures made from those heights. Heights and pictures are both row-major, N by N, so one
 * index names the same texel in each. The edge checks read through a wrapping lookup, so a step
 * off one side lands on the opposite side.
 */
#include "terrain_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int N = TERRAIN_SIZE;

int At(const std::vector<uint8_t>& heights, int row, int col)
{
    // The mask wraps only because N is a power of two: with N 2048, row 2048 becomes 0 and row -1
    // becomes 2047.
    return heights[(size_t)(row & (N - 1)) * N + (size_t)(col & (N - 1))];
}

// Mean height step from each texel of one row (or column) `fixed` to its
// neighbour at (+dr, +dc).
double MeanStep(const std::vector<uint8_t>& heights, bool alongRows, int fixed, int dr, int dc)
{
    double sum = 0;
    for (int i = 0; i < N; i++) {
        const int row = alongRows ? fixed : i, col = alongRows ? i : fixed;
        sum += std::abs(At(heights, row + dr, col + dc) - At(heights, row, col));
    }
    return sum / N;
}

}  // namespace

TEST(TerrainHeights, SpanTheByteRangeKeepTheStartDryAndTile)
{
    const std::vector<uint8_t> heights = MakeTerrainHeights(7, false);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, 255);

    const double wet = std::count_if(heights.begin(), heights.end(), [](uint8_t h) { return h < WATER_HEIGHT; });
    EXPECT_GE(wet / (N * N), 0.25) << "a quarter to a third of the map is sea";
    EXPECT_LE(wet / (N * N), 1.0 / 3.0);

    // The loops scan the bounding square and the distance test trims it to a disc, so the square's
    // corners may be under water.
    for (int row = START_TEXEL - DRY_START_RADIUS; row <= START_TEXEL + DRY_START_RADIUS; row++)
        for (int col = START_TEXEL - DRY_START_RADIUS; col <= START_TEXEL + DRY_START_RADIUS; col++)
            if (std::hypot(row - START_TEXEL, col - START_TEXEL) <= DRY_START_RADIUS) {
                ASSERT_GE(At(heights, row, col), WATER_HEIGHT) << "wet near the start at " << row << ", " << col;
            }

    // Across the map's edges the land goes on as smoothly as anywhere inside.
    const double inside = (MeanStep(heights, false, 1000, 0, 1) + MeanStep(heights, true, 1000, 1, 0)) / 2;
    // From column N - 1 the neighbour is column 0, so this measures the seam; an inside mean of
    // 1.0 allows up to 2.5.
    EXPECT_LT(MeanStep(heights, false, N - 1, 0, 1), 2 * inside + 0.5);
    EXPECT_LT(MeanStep(heights, true, N - 1, 1, 0), 2 * inside + 0.5);
}

TEST(TerrainHeights, FollowTheSeed)
{
    const std::vector<uint8_t> first = MakeTerrainHeights(7, true);
    EXPECT_EQ(MakeTerrainHeights(7, true), first);
    EXPECT_NE(MakeTerrainHeights(8, true), first);
}

TEST(TerrainPictures, HeightIsGreyAndTheLandColoursFollowIt)
{
    const std::vector<uint8_t> heights = MakeTerrainHeights(7, true);
    const Canvas height = HeightMapPicture(heights);
    const Canvas color = ColorMapPicture(heights, 7);
    ASSERT_EQ(height.width, N);
    ASSERT_EQ(color.height, N);
    // The first texel of greatest height; the same index is used in both pictures.
    const size_t peak = std::max_element(heights.begin(), heights.end()) - heights.begin();
    EXPECT_EQ(height.pixels[peak], (Pixel24{255, 255, 255}));
    const Pixel24 snow = color.pixels[peak];
    EXPECT_GT(std::min({snow.red, snow.green, snow.blue}), 200) << "the highest peak is snowy";
    const Pixel24 meadow = color.pixels[(size_t)START_TEXEL * N + START_TEXEL];
    EXPECT_GT(meadow.green, meadow.red) << "the start lies on grass";
    EXPECT_GT(meadow.green, meadow.blue);
}
