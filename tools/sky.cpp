#include <cmath>

#include "data_kinds.h"
#include "noise.h"

// Wide enough for five screen widths of the largest console, one pixel each.
constexpr int SKY_WIDTH = 1536, SKY_HEIGHT = 192, HORIZON = SKY_HEIGHT / 2;

// The fog's colour in the sample configuration: far land fades into it, so
// the horizon takes it too.
static const Rgb HAZE = RgbFromBytes(132, 142, 150);

// Heights of a line of hills, in rows above the horizon, repeating once
// round the panorama.
static float HillLine(int x, float rows, int period, uint32_t seed)
{
    const float u = x * (float)period / SKY_WIDTH;
    return rows * (0.55f + 0.45f * PeriodicFbm(u, 0.5f, period, 4, 0.5f, seed));
}

static Rgb SkyColor(int x, int y, uint32_t seed)
{
    const float up = (HORIZON - y) / (float)HORIZON;  // 0 at the horizon, 1 at the top
    const float u = x / (float)SKY_WIDTH;
    // A low, pale sun in one quarter of the panorama warms the haze round it.
    const float toSun = std::fabs(u - 0.3f) * 2.0f;
    const float glow = std::exp(-toSun * toSun * 40.0f) * std::exp(-up * 5.0f);
    Rgb c = Mix(HAZE, RgbFromBytes(46, 72, 136), std::pow(up, 0.7f));
    c = Mix(c, RgbFromBytes(236, 190, 140), 0.7f * glow);
    const float cloud = PeriodicFbm(u * 12.0f, up * 3.0f / (0.25f + up), 12, 5, 0.55f, seed);
    const float cover = SmoothStep(0.0f, 0.35f, cloud) * SmoothStep(0.0f, 0.25f, up);
    const Rgb cloudColor = Mix(RgbFromBytes(96, 100, 112), RgbFromBytes(186, 180, 176), SmoothStep(-0.1f, 0.4f, cloud - up * 0.3f));
    return Mix(c, Mix(cloudColor, RgbFromBytes(250, 210, 160), glow), 0.85f * cover);
}

static Canvas SkyPanorama(uint32_t seed)
{
    Canvas canvas = MakeCanvas(SKY_WIDTH, SKY_HEIGHT, TRANSPARENT_KEY);
    for (int x = 0; x < SKY_WIDTH; x++) {
        const float far = HillLine(x, 34.0f, 5, seed + 1), near = HillLine(x, 17.0f, 13, seed + 2);
        for (int y = 0; y < SKY_HEIGHT; y++) {
            const float above = (float)(HORIZON - y);
            Rgb c;
            if (above <= near)
                c = Mix(HAZE, RgbFromBytes(58, 72, 80), 0.25f + 0.45f * SmoothStep(0.0f, 10.0f, above));
            else if (above <= far)
                c = Mix(HAZE, RgbFromBytes(84, 96, 118), 0.55f + 0.15f * SmoothStep(0.0f, 20.0f, above));
            else
                c = SkyColor(x, y, seed);
            if (y > HORIZON)  // ground beyond the view distance, lost in the haze
                c = Mix(HAZE, RgbFromBytes(92, 100, 96), 0.3f * SmoothStep(0.0f, HORIZON, y - HORIZON));
            PutFigurePixel(canvas, x, y, c);
        }
    }
    At(canvas, 0, SKY_HEIGHT - 1) = TRANSPARENT_KEY;
    return canvas;
}

int MakeBackground(const KindContext& context)
{
    SaveBmp(context, BACKGROUND_PICTURE, SkyPanorama(context.options->seed + 500));
    CountFile(context);
    return 1;
}
