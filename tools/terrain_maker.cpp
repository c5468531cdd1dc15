#include "terrain_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data_kinds.h"
#include "noise.h"
#include "parallel.h"

constexpr int N = TERRAIN_SIZE;

// Share of the map below the water surface.
constexpr float SEA_SHARE = 0.29f;

static float Lattice(int texel, int period) { return texel * (float)period / N; }

// Land and sea, rolling hills, a few mountain ranges, a little grain.
static float RawHeight(int row, int col, uint32_t seed)
{
    const float x = Lattice(col, 1), y = Lattice(row, 1);
    const float wx = 0.15f * PeriodicFbm(x * 4.0f, y * 4.0f, 4, 3, 0.5f, seed + 11);
    const float wy = 0.15f * PeriodicFbm(x * 4.0f + 5.2f, y * 4.0f + 1.3f, 4, 3, 0.5f, seed + 12);
    const float land = PeriodicFbm((x + wx) * 3.0f, (y + wy) * 3.0f, 3, 6, 0.5f, seed + 13);
    const float hills = PeriodicFbm(x * 16.0f, y * 16.0f, 16, 4, 0.5f, seed + 14);
    const float ranges = PeriodicFbm(x * 2.0f, y * 2.0f, 2, 3, 0.5f, seed + 15);
    const float ridge = 1.0f - std::fabs(PeriodicFbm((x + wx) * 8.0f, (y + wy) * 8.0f, 8, 5, 0.5f, seed + 16));
    const float mountains = SmoothStep(0.0f, 0.4f, ranges) * SmoothStep(-0.05f, 0.2f, land) *
                            (0.5f * ridge * ridge + 0.5f * ridge);
    const float grain = PeriodicFbm(x * 256.0f, y * 256.0f, 256, 2, 0.5f, seed + 17);
    return land + 0.12f * hills + 0.8f * mountains + 0.006f * grain;
}

static float Quantile(std::vector<float> values, float share)
{
    const size_t k = (size_t)(share * (float)(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + (long)k, values.end());
    return values[k];
}

// Spreads the raw heights over 0 .. 255 with the sea's share below the water
// byte; low land stays gentle and only the highest ridges reach the top.
static float SpreadHeight(float raw, float low, float sea, float high)
{
    if (raw < sea)
        return (WATER_HEIGHT - 1) * std::pow((raw - low) / (sea - low), 0.7f);
    return WATER_HEIGHT + (255 - WATER_HEIGHT) * std::pow((raw - sea) / (high - sea), 1.3f);
}

// A low dome of meadow round the start, blended into the land beyond it.
static float RaiseStartArea(int row, int col, float height)
{
    const float d = std::hypot((float)(row - START_TEXEL), (float)(col - START_TEXEL));
    const float dome = WATER_HEIGHT + 22.0f - 0.1f * d;
    const float w = 1.0f - SmoothStep(DRY_START_RADIUS, 2.5f * DRY_START_RADIUS, d);
    return std::max(height, height + (dome - height) * w);
}

// Rounding with a dither: gentle slopes would otherwise climb in wide, even
// terraces of one byte, which the lighting shows as contour lines.
static uint8_t HeightByte(float height, int row, int col, uint32_t seed)
{
    const float dither = (Hash3((uint32_t)row, (uint32_t)col, seed + 18) >> 8) * (1.0f / 16777216.0f);
    return (uint8_t)std::clamp((int)std::floor(height + dither), 0, 255);
}

// A field over the whole map, computed at every `step`-th texel and spread
// bilinearly over the others (it wraps like the map).
static std::vector<float> SampleField(int step, const std::function<float(int row, int col)>& field)
{
    const int coarse = N / step;
    std::vector<float> grid((size_t)coarse * coarse);
    ParallelFor(coarse, [&](int r) {
        for (int c = 0; c < coarse; c++)
            grid[(size_t)r * coarse + c] = field(r * step, c * step);
    });
    if (step == 1)
        return grid;
    std::vector<float> full((size_t)N * N);
    auto at = [&](int r, int c) { return grid[(size_t)(r % coarse) * coarse + (size_t)(c % coarse)]; };
    ParallelFor(N, [&](int row) {
        const int r = row / step;
        const float fr = (float)(row % step) / step;
        for (int col = 0; col < N; col++) {
            const int c = col / step;
            const float fc = (float)(col % step) / step;
            const float top = at(r, c) + (at(r, c + 1) - at(r, c)) * fc;
            const float bottom = at(r + 1, c) + (at(r + 1, c + 1) - at(r + 1, c)) * fc;
            full[(size_t)row * N + col] = top + (bottom - top) * fr;
        }
    });
    return full;
}

std::vector<uint8_t> MakeTerrainHeights(uint32_t seed, bool quick)
{
    // Quick heights come from every fourth texel.
    const std::vector<float> raw = SampleField(quick ? 4 : 1, [seed](int row, int col) { return RawHeight(row, col, seed); });
    const auto [lowIt, highIt] = std::minmax_element(raw.begin(), raw.end());
    const float low = *lowIt, high = *highIt, sea = Quantile(raw, SEA_SHARE);
    std::vector<uint8_t> heights(raw.size());
    ParallelFor(N, [&](int row) {
        for (int col = 0; col < N; col++) {
            const size_t i = (size_t)row * N + col;
            heights[i] = HeightByte(RaiseStartArea(row, col, SpreadHeight(raw[i], low, sea, high)), row, col, seed);
        }
    });
    return heights;
}

Canvas HeightMapPicture(const std::vector<uint8_t>& heights)
{
    Canvas canvas = MakeCanvas(N, N, {0, 0, 0});
    for (size_t i = 0; i < heights.size(); i++)
        canvas.pixels[i] = {heights[i], heights[i], heights[i]};
    return canvas;
}

static int H(const std::vector<uint8_t>& heights, int row, int col)
{
    return heights[(size_t)(row & (N - 1)) * N + (size_t)(col & (N - 1))];
}

// Steepness in height bytes per texel, as the game's lighting sees it, taken
// over a few texels so that the dither of the heights does not show.
static float Slope(const std::vector<uint8_t>& heights, int row, int col)
{
    const float dr = (H(heights, row + 3, col) - H(heights, row - 3, col)) / 6.0f;
    const float dc = (H(heights, row, col + 3) - H(heights, row, col - 3)) / 6.0f;
    return std::sqrt(dr * dr + dc * dc);
}

// Woods and heath come and go over tens of texels; speck and edge are the
// grain of single texels.
struct GroundPatches {
    float patch, heath;
};

static Rgb GroundColor(float height, float slope, float x, float y, GroundPatches p, uint32_t seed)
{
    const float patch = p.patch, heath = p.heath;
    const float speck = PeriodicNoise(x * 700.0f, y * 700.0f, 700, seed + 23);
    const float edge = 2.5f * PeriodicNoise(x * 300.0f, y * 300.0f, 300, seed + 24);

    const Rgb seabed = Mix(RgbFromBytes(150, 134, 96), RgbFromBytes(62, 66, 58), Clamp01((WATER_HEIGHT - height) / 30.0f));
    const Rgb sand = RgbFromBytes(204, 188, 138);
    Rgb grass = Mix(RgbFromBytes(88, 134, 52), RgbFromBytes(122, 150, 62), 0.5f + 0.5f * patch);
    grass = Mix(grass, RgbFromBytes(44, 78, 36), SmoothStep(0.05f, 0.3f, patch));            // woods
    grass = Mix(grass, RgbFromBytes(104, 76, 84), 0.8f * SmoothStep(0.2f, 0.45f, heath));    // heather
    grass = Mix(grass, RgbFromBytes(88, 70, 46), 0.7f * SmoothStep(0.25f, 0.5f, -heath));    // peat
    const Rgb earth = RgbFromBytes(96, 82, 60);
    const Rgb rock = Mix(RgbFromBytes(118, 112, 104), RgbFromBytes(146, 140, 128), 0.5f + 0.5f * patch);
    const Rgb snow = RgbFromBytes(236, 240, 246);

    Rgb c;
    if (height < WATER_HEIGHT)
        c = seabed;
    else {
        c = Mix(sand, grass, SmoothStep(WATER_HEIGHT + 2.0f, WATER_HEIGHT + 6.0f, height + edge));
        c = Mix(c, earth, SmoothStep(0.9f, 1.6f, slope) * SmoothStep(WATER_HEIGHT + 4.0f, WATER_HEIGHT + 10.0f, height));
        const float rocky = std::max(SmoothStep(1.5f, 2.6f, slope), SmoothStep(165.0f, 190.0f, height + 12.0f * edge));
        c = Mix(c, rock, rocky);
        c = Mix(c, snow, SmoothStep(212.0f, 222.0f, height + 6.0f * edge) * (1.0f - SmoothStep(2.8f, 4.0f, slope)));
    }
    return c * (1.0f + 0.07f * speck);
}

Canvas ColorMapPicture(const std::vector<uint8_t>& heights, uint32_t seed)
{
    const std::vector<float> patch = SampleField(4, [seed](int row, int col) {
        return PeriodicFbm(Lattice(col, 24), Lattice(row, 24), 24, 4, 0.55f, seed + 21);
    });
    const std::vector<float> heath = SampleField(4, [seed](int row, int col) {
        return PeriodicFbm(Lattice(col, 10), Lattice(row, 10), 10, 4, 0.5f, seed + 22);
    });
    Canvas canvas = MakeCanvas(N, N, {0, 0, 0});
    ParallelFor(N, [&](int row) {
        for (int col = 0; col < N; col++) {
            const size_t i = (size_t)row * N + col;
            const Rgb c = GroundColor((float)H(heights, row, col), Slope(heights, row, col), Lattice(col, 1),
                                      Lattice(row, 1), {patch[i], heath[i]}, seed);
            At(canvas, col, row) = ToPixel(c);
        }
    });
    return canvas;
}

int MakeTerrainMaps(const KindContext& context)
{
    const std::vector<uint8_t> heights = MakeTerrainHeights(context.options->seed, context.options->quick);
    SaveBmp(context, HEIGHT_MAP_PICTURE, HeightMapPicture(heights));
    CountFile(context);
    SaveBmp(context, COLOR_MAP_PICTURE, ColorMapPicture(heights, context.options->seed));
    CountFile(context);
    return 2;
}
