// Kept only as a check: the batched, threaded terrain march must equal this plain one.

#include "render/terrain_reference.h"

#include <cmath>
#include <cstdint>

#include "core/settings.h"
#include "frame/frame.h"
#include "world/terrain.h"

namespace {

Vec4 Normalize(Vec4 v)
{
    // The small term keeps a zero vector from dividing by zero; it comes out as zero.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) + 1e-7f;
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

Vec4 Cross(Vec4 a, Vec4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

uint8_t Byte(uint32_t colour, int shift) { return (uint8_t)(colour >> shift); }

// Saturating, as the renderer does for blends past their two samples.
uint8_t Blend(uint8_t current, uint8_t previous, float a, float b)
{
    const float v = (float)current * a + (float)previous * b;
    // NaN has to be caught here: it fails both range comparisons and would reach the cast, where
    // its conversion to int is undefined. It arises when a row and both projections coincide,
    // giving 0 / 0.
    if (std::isnan(v) || v <= 0.0f)
        return 0;
    if (v >= 255.0f)
        return 255;
    return (uint8_t)(int)v;
}

}  // namespace

void ReferenceRenderTerrain(const World& world, Vec4 c, Vec4 d, Frame& frame)
{
    const int W = frame.width;
    const int H = frame.height;
    const Vec4 f = Normalize(d);
    const Vec4 up = Normalize({0.0f, 0.0f, 1.0f, 0.0f});
    const Vec4 r = Cross(f, up);
    const Vec4 R = Normalize(r);
    const Vec4 U = Normalize(Cross(r, f));
    Vec4 B;
    // B is the lower left corner of an image plane 3 units ahead, 4 wide and 3 high, so each
    // column's ray D runs to the plane's bottom edge.
    B.x = c.x + 3.0f * f.x - 2.0f * R.x - 1.5f * U.x;
    B.y = c.y + 3.0f * f.y - 2.0f * R.y - 1.5f * U.y;
    B.z = c.z + 3.0f * f.z - 2.0f * R.z - 1.5f * U.z;

    for (int i = 0; i < W; i++) {
        const float t = W > 1 ? (float)i / (float)(W - 1) : 0.5f;
        Vec4 D;
        D.x = (B.x + 4.0f * t * R.x) - c.x;
        D.y = (B.y + 4.0f * t * R.y) - c.y;
        D.z = (B.z + 4.0f * t * R.z) - c.z;
        const float L = std::sqrt(D.x * D.x + D.y * D.y + D.z * D.z);
        const Vec4 dn = {D.x / (L + 1e-7f), D.y / (L + 1e-7f), D.z / (L + 1e-7f), 0.0f};
        if ((float)(Settings.view_dist - 1) < 1.0f)
            continue;

        uint8_t prevBlue = 0, prevGreen = 0, prevRed = 0;
        float ylast = -1.0f;
        float ymax = 0.0f;
        Vec4 Q = {c.x - 6.0f * d.x, c.y - 6.0f * d.y, c.z - 6.0f * d.z, 0.0f};
        float s = 1.0f;
        // Quarter steps are exact in binary, so s gathers no rounding error over the march.
        while (s <= (float)(Settings.view_dist - 1)) {
            const Vec4 P = {c.x + s * dn.x, c.y + s * dn.y, c.z + s * dn.z, 0.0f};
            const float h = TerrainHeightAt(world, P.x, P.y);
            const uint32_t colour = TerrainColorAt(world, P.x, P.y);
            Vec4 n = {0.0f, 0.0f, 0.0f, 0.0f};
            TerrainNormalAt(world, P.x, P.y, &n);

            // For a level view the sample's perpendicular distance is p = 3 s / L, and H rows span
            // a height of p there. The ray runs through the bottom edge, so yproj counts rows up
            // from the bottom.
            float yproj = (h - P.z) * ((float)H * L) / (s * 3.0f);
            int ytop = (int)yproj;
            if (ytop > H - 1)
                ytop = H - 1;
            // With view_dist 100 the limit is 98.74, so just the samples at 98.75 and 99 use the
            // water level.
            if (s > (float)Settings.view_dist - 1.26f) {
                yproj = (Settings.waterlevel - P.z) * ((float)H * L) / (s * 3.0f);
                ytop = (int)yproj;
                if (ytop > H - 1)
                    ytop = H - 1;
            }

            // Starts on the highest row already reached, not above it; the strict depth test keeps
            // what a nearer sample stored there.
            for (int y = (int)ymax; y <= ytop; y++) {
                const float a = ((float)y - ylast) / (yproj - ylast);
                const float b = 1.0f - a;
                const int p = (H - 1 - y) * W + i;
                if (frame.DepthBuffer[p] > s) {
                    frame.ScenePixels[p].blue = Blend(Byte(colour, 0), prevBlue, a, b);
                    frame.ScenePixels[p].green = Blend(Byte(colour, 8), prevGreen, a, b);
                    frame.ScenePixels[p].red = Blend(Byte(colour, 16), prevRed, a, b);
                    frame.NormalBuffer[p] = n;
                    frame.PositionBuffer[p].x = P.x * a + Q.x * b;
                    frame.PositionBuffer[p].y = P.y * a + Q.y * b;
                    frame.PositionBuffer[p].z = h * a + Q.z * b;
                    frame.DepthBuffer[p] = s;
                }
            }
            if ((float)ytop > ymax)
                ymax = (float)ytop;
            prevBlue = Byte(colour, 0);
            prevGreen = Byte(colour, 8);
            prevRed = Byte(colour, 16);
            Q = {P.x, P.y, h, 0.0f};
            // The unclamped projection is kept, so the next blend weighs rows by where this sample
            // really fell, even off the screen.
            ylast = yproj;
            s = s + 0.25f;
        }
    }
}
