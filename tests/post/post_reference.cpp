// Kept only as a check: the fast, threaded post chain must equal these plain passes.

#include "post_reference.h"

#include <cmath>
#include <cstring>

#include "console/color_table.h"
#include "core/settings.h"
#include "frame/frame.h"
#include "post/post_chain.h"
#include "world/lights.h"
#include "world/world.h"

namespace {

// Scales a colour byte and drops the fraction: 100 at 1.5 gives 150. Both ends are settled before
// the cast, since converting a float that does not fit an int is undefined.
uint8_t Brightened(uint8_t byte, float b)
{
    const float value = (float)byte * b;
    // The negated test sends NaN to 255 as well.
    if (!(value < 255.0f))
        return 255;
    return value < 0.0f ? 0 : (uint8_t)(int)value;
}

// The lights add up in table order on top of the ambient setting; float sums depend on that order,
// so keep it.
void Lighting(const LightTable& lights, int count, Frame& frame)
{
    for (int i = 0; i < count; i++) {
        const Vec4 P = frame.PositionBuffer[i], N = frame.NormalBuffer[i];
        float B = Settings.L_Light_Abmient;
        for (int j = 0; j < lights.count; j++) {
            const Light& light = lights.lights[j];
            const float vx = light.position.x - P.x, vy = light.position.y - P.y, vz = light.position.z - P.z;
            const float d2 = vx * vx + vy * vy + vz * vz;
            // Skips a light exactly at its radius, and one whose distance is NaN.
            if (!(light.radius_sq > d2))
                continue;
            const double length = std::sqrt((double)vx * vx + (double)vy * vy + (double)vz * vz);
            // The addend keeps the division finite when a light sits on the surface itself; the
            // direction is then zero and adds nothing.
            const double reciprocal = 1.0 / (length + 0.0000001);
            const float ux = (float)(vx * reciprocal), uy = (float)(vy * reciprocal), uz = (float)(vz * reciprocal);
            const float f = N.x * ux + N.y * uy + N.z * uz;
            if (f > 0.0f)
                B = B + f * 0.6666667f * light.intensity;
        }
        frame.LitPixels[i].blue = Brightened(frame.ScenePixels[i].blue, B);
        frame.LitPixels[i].green = Brightened(frame.ScenePixels[i].green, B);
        frame.LitPixels[i].red = Brightened(frame.ScenePixels[i].red, B);
    }
}

// Starts again from ScenePixels and drops what Lighting wrote under water, so it must run after
// LitPixels is filled. A scene green of 100 becomes 42.
void Tint(int count, Frame& frame)
{
    for (int i = 0; i < count; i++)
        if (Settings.waterlevel > frame.PositionBuffer[i].z) {
            frame.LitPixels[i].red = (uint8_t)(frame.ScenePixels[i].red / 12);
            frame.LitPixels[i].green = (uint8_t)(frame.ScenePixels[i].green / 10 + 32);
            frame.LitPixels[i].blue = (uint8_t)(frame.ScenePixels[i].blue / 8 + 64);
        }
}

// The fog share loses its fraction before the sum and the sum loses its own afterwards; merging
// the two roundings would change results. With lit 200, D 128, d 32 and F 80, keep is 96 and 150 +
// 20 gives 170.
uint8_t Fogged(uint8_t lit, int keep, float D, float d, float F)
{
    const float litPart = (float)(lit * keep) / D;
    const int fogPart = (int)(d * F * (1.0f / D));
    return (uint8_t)(int)(litPart + (float)fogPart);
}

void Fog(int count, Frame& frame)
{
    const float D = (float)Settings.view_dist;
    for (int i = 0; i < count; i++) {
        const float d = frame.DepthBuffer[i], z = frame.PositionBuffer[i].z;
        // Depths at or past the view distance, and NaN, show the scene colour without light or
        // tint.
        if (!(d < D)) {
            frame.OutputPixels[i] = frame.ScenePixels[i];
        } else if (z < Settings.waterlevel || std::isnan(z)) {
            frame.OutputPixels[i] = frame.LitPixels[i];
        } else {
            // d is below D here, so keep is not negative; with less than one unit left it is 0 and
            // only fog remains.
            const int keep = (int)(D - d);
            frame.OutputPixels[i].red = Fogged(frame.LitPixels[i].red, keep, D, d, (float)Settings.L_Fog_R);
            frame.OutputPixels[i].green = Fogged(frame.LitPixels[i].green, keep, D, d, (float)Settings.L_Fog_G);
            frame.OutputPixels[i].blue = Fogged(frame.LitPixels[i].blue, keep, D, d, (float)Settings.L_Fog_B);
        }
    }
}

uint8_t Capped(int value) { return value >= 255 ? 255 : (uint8_t)value; }

// Halves the picture in place, keeping the full row stride W. Blocks are summed, not averaged:
// four values of 60 give 240, four of 80 reach the cap. In this loop order no block needs a cell
// that an earlier one has overwritten.
void Reduce(int rows, int columns, Frame& frame)
{
    const int W = frame.width;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            const Pixel a = frame.BloomPixels[2 * r * W + 2 * c], b = frame.BloomPixels[2 * r * W + 2 * c + 1];
            const Pixel e = frame.BloomPixels[(2 * r + 1) * W + 2 * c], f = frame.BloomPixels[(2 * r + 1) * W + 2 * c + 1];
            Pixel& out = frame.BloomPixels[r * W + c];
            out.blue = Capped(a.blue + b.blue + e.blue + f.blue);
            out.green = Capped(a.green + b.green + e.green + f.green);
            out.red = Capped(a.red + b.red + e.red + f.red);
        }
}

// Blends four neighbouring cells by weights that add up to 1. The channel is a byte offset from
// blue, so green and red must follow it in Pixel.
uint8_t Sampled(int channel, int x, int y, float fx, float fy, const Frame& frame)
{
    const int W = frame.width;
    const uint8_t* p00 = &frame.BloomPixels[y * W + x].blue + channel;
    const uint8_t* p10 = &frame.BloomPixels[y * W + x + 1].blue + channel;
    const uint8_t* p01 = &frame.BloomPixels[(y + 1) * W + x].blue + channel;
    const uint8_t* p11 = &frame.BloomPixels[(y + 1) * W + x + 1].blue + channel;
    const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    return (uint8_t)(int)(*p00 * w00 + *p10 * w10 + *p01 * w01 + *p11 * w11);
}

void Bloom(int count, Frame& frame)
{
    // Sampled reads one column to the right and one row down, which a frame one pixel wide or high
    // does not have.
    if (frame.width < 2 || frame.height < 2)
        return;
    for (int i = 0; i < count; i++) {
        const Pixel p = frame.OutputPixels[i];
        const int avg = (p.red + p.green + p.blue) / 3;
        const float v = (float)avg * (avg < Settings.L_Bloom_Threshold ? Settings.L_Bloom_Low : Settings.L_Bloom_High);
        const uint8_t e = !(v < 255.0f) ? 255 : v < 0.0f ? 0 : (uint8_t)(int)v;
        frame.BloomPixels[i].blue = frame.BloomPixels[i].green = frame.BloomPixels[i].red = e;
    }
    // The second call halves what the first one left in the top-left corner, so their order
    // matters.
    Reduce(frame.height / 2, frame.width / 2, frame);
    Reduce(frame.height / 4, frame.width / 4, frame);
    for (int i = 0; i < frame.height; i++)
        for (int j = 0; j < frame.width; j++) {
            const float x = (float)j * 0.25f, y = (float)i * 0.25f;
            const int ix = (int)x, iy = (int)y;
            const float fx = x - (float)ix, fy = y - (float)iy;
            Pixel& out = frame.OutputPixels[i * frame.width + j];
            out.blue = Capped(out.blue + Sampled(0, ix, iy, fx, fy, frame));
            out.green = Capped(out.green + Sampled(1, ix, iy, fx, fy, frame));
            out.red = Capped(out.red + Sampled(2, ix, iy, fx, fy, frame));
        }
}

}  // namespace

// Each pass reads the buffer filled before it. Where lighting or fog is off, a plain copy takes
// its place, so the next pass still finds its input.
void ReferenceRunPostChain(World& world, DamageFlash& flash, float dt, const CellColors& colors, Frame& frame)
{
    const int count = frame.width * frame.height;
    // Added even when lighting is off, and left in the table afterwards, so the table needs a free
    // slot on entry.
    world.lights.lights[world.lights.count++] = Light{{0.0f, -2048.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f};
    if (Settings.L_Light_Enabled)
        Lighting(world.lights, count, frame);
    else
        std::memcpy(frame.LitPixels.data(), frame.ScenePixels.data(), (size_t)count * sizeof(Pixel));
    Tint(count, frame);
    if (Settings.L_Fog_Enabled)
        Fog(count, frame);
    else
        std::memcpy(frame.OutputPixels.data(), frame.LitPixels.data(), (size_t)count * sizeof(Pixel));
    if (Settings.L_Bloom_Enabled)
        Bloom(count, frame);
    // The timer is tested before dt is taken off: with 0.5 left and a dt of 1, this frame still
    // turns red and the next does not.
    if (flash.timer > 0.0f) {
        flash.timer = flash.timer - dt;
        for (int i = 0; i < count; i++)
            frame.OutputPixels[i].red = Capped(frame.OutputPixels[i].red + 160);
    }
    ConvertToCells(colors, frame.OutputPixels.data(), Settings.L_HDR_Nonlinear_Tonemaping_Enabled, frame);
}
