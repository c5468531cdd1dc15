/*
 * Computes the explosion as a run of square pictures, each depending on nothing but its moment t
 * and a seed. For each pixel, the distance from the fireball's centre and a noise value give a
 * density; too low a density leaves the transparent key, and the rest becomes a heat that
 * FireColor turns into a colour. MakeExplosionFrames creates the folder first, then hands the
 * frames to ParallelFor.
 */
#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "data_kinds.h"
#include "noise.h"
#include "parallel.h"

constexpr int EXPLOSION_PIXELS = 128;

// Colour of fire by its heat: smoke, embers, flame, white-hot core.
static Rgb FireColor(float heat)
{
    const Rgb smoke = RgbFromBytes(70, 64, 60), red = RgbFromBytes(190, 40, 14), orange = RgbFromBytes(255, 130, 20);
    const Rgb yellow = RgbFromBytes(255, 220, 90), white = RgbFromBytes(255, 252, 230);
    if (heat < 0.25f)
        return Mix(smoke, red, heat / 0.25f);
    if (heat < 0.5f)
        return Mix(red, orange, (heat - 0.25f) / 0.25f);
    if (heat < 0.75f)
        return Mix(orange, yellow, (heat - 0.5f) / 0.25f);
    return Mix(yellow, white, Clamp01((heat - 0.75f) / 0.25f));
}

// A fireball that swells, burns hottest early on, cools to smoke and thins
// out; t runs from 0 (the blast) to 1 (the last wisps).
static Canvas ExplosionFrame(float t, uint32_t seed)
{
    const int n = EXPLOSION_PIXELS;
    Canvas canvas = MakeCanvas(n, n, TRANSPARENT_KEY);
    // The radius grows fast at first and then slows: about 17 pixels at t = 0, 64 at t = 1, half
    // the picture's width.
    const float radius = n * (0.13f + 0.37f * (1.0f - std::pow(1.0f - t, 1.8f)));
    const float cx = n * 0.5f, cy = n - std::max(radius * 0.85f, n * 0.16f) - n * 0.18f * t * t;
    const float hot = std::pow(1.0f - t, 1.7f);
    const float thinning = 0.04f + 0.55f * t * t;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const float dx = (x - cx) / radius, dy = (y - cy) / radius;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The seed is the same in every frame, so the noise pattern does not flicker; it
            // slides upward by 64 pixels in all as t goes from 0 to 1.
            const float swirl = PeriodicFbm(x / 16.0f, y / 16.0f + t * 4.0f, 64, 4, 0.55f, seed);
            const float density = 1.0f - r + 0.45f * swirl;
            if (density < thinning)
                continue;
            const float heat = Clamp01((density - thinning) * 1.8f * hot + 0.9f * hot * (1.0f - r));
            const float soot = 0.75f + 0.25f * PeriodicNoise(x / 5.0f, y / 5.0f, 64, seed + 1);
            PutFigurePixel(canvas, x, y, FireColor(heat) * (heat > 0.4f ? 1.0f : soot));
        }
    // The blitter takes its transparent colour from this corner, so it must hold the key even if
    // fire reached it.
    At(canvas, 0, n - 1) = TRANSPARENT_KEY;
    return canvas;
}

int CountExplosionFrames(const DataOptions&) { return EXPLOSION_FRAMES; }

int MakeExplosionFrames(const KindContext& context)
{
    MakeFolderOf(context, EXPLOSION_PICTURE);
    ParallelFor(EXPLOSION_FRAMES, [&](int i) {
        SaveBmp(context, NumberedName(EXPLOSION_PICTURE, i + 1).c_str(), ExplosionFrame(i / (EXPLOSION_FRAMES - 1.0f), context.options->seed + 400));
        CountFile(context);
    });
    return EXPLOSION_FRAMES;
}
