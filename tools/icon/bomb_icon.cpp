#include "bomb_icon.h"

#include <algorithm>
#include <cmath>

// Sample points per pixel along each axis: the edges are smoothed.
constexpr int32_t SAMPLES = 4;

struct Colour {
    float r, g, b, a;
};

constexpr Colour CLEAR = {0, 0, 0, 0};
constexpr Colour FUSE = {0.55f, 0.42f, 0.25f, 1};
constexpr Colour SPARK = {1.0f, 0.8f, 0.2f, 1};
constexpr Colour SPARK_CORE = {1.0f, 1.0f, 0.85f, 1};

// The picture on a unit square, y down: the bomb's body low and left, its
// fuse rising to the upper right, the spark at the fuse's end.
static Colour At(float x, float y)
{
    const float bodyX = 0.44f, bodyY = 0.58f, bodyRadius = 0.36f;
    const float sparkX = 0.80f, sparkY = 0.18f;
    const float spark = std::hypot(x - sparkX, y - sparkY);
    if (spark < 0.06f)
        return SPARK_CORE;
    if (spark < 0.14f && std::fabs(std::fmod(std::atan2(y - sparkY, x - sparkX) + 7.0f, 0.785f) - 0.39f) < 0.12f)
        return SPARK;
    const float body = std::hypot(x - bodyX, y - bodyY);
    if (body < bodyRadius) {
        // Lit from the upper left.
        const float light = std::max(0.0f, 1.0f - std::hypot(x - 0.32f, y - 0.44f) / 0.22f);
        const float grey = 0.10f + 0.55f * light * light;
        return {grey, grey, grey * 1.1f, 1};
    }
    // The fuse: a thick arc from the top of the body to the spark.
    const float t = std::clamp((x - 0.56f) / (sparkX - 0.56f), 0.0f, 1.0f);
    const float fuseY = 0.26f - 0.08f * t + 0.10f * t * (1.0f - t);
    if (x > 0.52f && x < sparkX && std::fabs(y - fuseY) < 0.045f)
        return FUSE;
    return CLEAR;
}

static uint32_t Packed(Colour sum, int32_t count)
{
    const float alpha = sum.a / (float)count;
    if (alpha <= 0.0f)
        return 0;
    auto byte = [](float value) { return (uint32_t)std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    // The colours were summed weighted by their cover.
    return byte(alpha) << 24 | byte(sum.r / sum.a) << 16 | byte(sum.g / sum.a) << 8 | byte(sum.b / sum.a);
}

IconImage DrawBombIcon(int32_t size)
{
    IconImage image{size, std::vector<uint32_t>((size_t)size * size)};
    for (int32_t row = 0; row < size; row++)
        for (int32_t column = 0; column < size; column++) {
            Colour sum = CLEAR;
            for (int32_t sy = 0; sy < SAMPLES; sy++)
                for (int32_t sx = 0; sx < SAMPLES; sx++) {
                    const Colour c = At((column + (sx + 0.5f) / SAMPLES) / size, (row + (sy + 0.5f) / SAMPLES) / size);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            image.pixels[(size_t)row * size + column] = Packed(sum, SAMPLES * SAMPLES);
        }
    return image;
}
