// Kept only as a check: the fast, threaded post chain must equal these plain passes.

#include "post_reference.h"

#include <cmath>
#include <cstring>

#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/settings.h"
#include "post/post_chain.h"
#include "world/lights.h"
#include "world/world.h"

namespace {

uint8_t Brightened(uint8_t byte, float b)
{
    const float value = (float)byte * b;
    if (!(value < 255.0f))
        return 255;
    return value < 0.0f ? 0 : (uint8_t)(int)value;
}

void Lighting(const LightTable& lights, int count)
{
    for (int i = 0; i < count; i++) {
        const Vec4 P = PositionBuffer[i], N = NormalBuffer[i];
        float B = Settings.L_Light_Abmient;
        for (int j = 0; j < lights.count; j++) {
            const Light& light = lights.lights[j];
            const float vx = light.position.x - P.x, vy = light.position.y - P.y, vz = light.position.z - P.z;
            const float d2 = vx * vx + vy * vy + vz * vz;
            if (!(light.radius_sq > d2))
                continue;
            const double length = std::sqrt((double)vx * vx + (double)vy * vy + (double)vz * vz);
            const double reciprocal = 1.0 / (length + 0.0000001);
            const float ux = (float)(vx * reciprocal), uy = (float)(vy * reciprocal), uz = (float)(vz * reciprocal);
            const float f = N.x * ux + N.y * uy + N.z * uz;
            if (f > 0.0f)
                B = B + f * 0.6666667f * light.intensity;
        }
        LitPixels[i].blue = Brightened(ScenePixels[i].blue, B);
        LitPixels[i].green = Brightened(ScenePixels[i].green, B);
        LitPixels[i].red = Brightened(ScenePixels[i].red, B);
    }
}

void Tint(int count)
{
    for (int i = 0; i < count; i++)
        if (Settings.waterlevel > PositionBuffer[i].z) {
            LitPixels[i].red = (uint8_t)(ScenePixels[i].red / 12);
            LitPixels[i].green = (uint8_t)(ScenePixels[i].green / 10 + 32);
            LitPixels[i].blue = (uint8_t)(ScenePixels[i].blue / 8 + 64);
        }
}

uint8_t Fogged(uint8_t lit, int keep, float D, float d, float F)
{
    const float litPart = (float)(lit * keep) / D;
    const int fogPart = (int)(d * F * (1.0f / D));
    return (uint8_t)(int)(litPart + (float)fogPart);
}

void Fog(int count)
{
    const float D = (float)Settings.view_dist;
    for (int i = 0; i < count; i++) {
        const float d = DepthBuffer[i], z = PositionBuffer[i].z;
        if (!(d < D)) {
            OutputPixels[i] = ScenePixels[i];
        } else if (z < Settings.waterlevel || std::isnan(z)) {
            OutputPixels[i] = LitPixels[i];
        } else {
            const int keep = (int)(D - d);
            OutputPixels[i].red = Fogged(LitPixels[i].red, keep, D, d, (float)Settings.L_Fog_R);
            OutputPixels[i].green = Fogged(LitPixels[i].green, keep, D, d, (float)Settings.L_Fog_G);
            OutputPixels[i].blue = Fogged(LitPixels[i].blue, keep, D, d, (float)Settings.L_Fog_B);
        }
    }
}

uint8_t Capped(int value) { return value >= 255 ? 255 : (uint8_t)value; }

void Reduce(int rows, int columns)
{
    const int W = frameWidth;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            const Pixel a = BloomPixels[2 * r * W + 2 * c], b = BloomPixels[2 * r * W + 2 * c + 1];
            const Pixel e = BloomPixels[(2 * r + 1) * W + 2 * c], f = BloomPixels[(2 * r + 1) * W + 2 * c + 1];
            Pixel& out = BloomPixels[r * W + c];
            out.blue = Capped(a.blue + b.blue + e.blue + f.blue);
            out.green = Capped(a.green + b.green + e.green + f.green);
            out.red = Capped(a.red + b.red + e.red + f.red);
        }
}

uint8_t Sampled(int channel, int x, int y, float fx, float fy)
{
    const int W = frameWidth;
    const uint8_t* p00 = &BloomPixels[y * W + x].blue + channel;
    const uint8_t* p10 = &BloomPixels[y * W + x + 1].blue + channel;
    const uint8_t* p01 = &BloomPixels[(y + 1) * W + x].blue + channel;
    const uint8_t* p11 = &BloomPixels[(y + 1) * W + x + 1].blue + channel;
    const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    return (uint8_t)(int)(*p00 * w00 + *p10 * w10 + *p01 * w01 + *p11 * w11);
}

void Bloom(int count)
{
    if (frameWidth < 2 || frameHeight < 2)
        return;
    for (int i = 0; i < count; i++) {
        const Pixel p = OutputPixels[i];
        const int avg = (p.red + p.green + p.blue) / 3;
        const float v = (float)avg * (avg < Settings.L_Bloom_Threshold ? Settings.L_Bloom_Low : Settings.L_Bloom_High);
        const uint8_t e = !(v < 255.0f) ? 255 : v < 0.0f ? 0 : (uint8_t)(int)v;
        BloomPixels[i].blue = BloomPixels[i].green = BloomPixels[i].red = e;
    }
    Reduce(frameHeight / 2, frameWidth / 2);
    Reduce(frameHeight / 4, frameWidth / 4);
    for (int i = 0; i < frameHeight; i++)
        for (int j = 0; j < frameWidth; j++) {
            const float x = (float)j * 0.25f, y = (float)i * 0.25f;
            const int ix = (int)x, iy = (int)y;
            const float fx = x - (float)ix, fy = y - (float)iy;
            Pixel& out = OutputPixels[i * frameWidth + j];
            out.blue = Capped(out.blue + Sampled(0, ix, iy, fx, fy));
            out.green = Capped(out.green + Sampled(1, ix, iy, fx, fy));
            out.red = Capped(out.red + Sampled(2, ix, iy, fx, fy));
        }
}

}  // namespace

void ReferenceRunPostChain(World& world, DamageFlash& flash, float dt)
{
    const int count = frameWidth * frameHeight;
    world.lights.lights[world.lights.count++] = Light{{0.0f, -2048.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f};
    if (Settings.L_Light_Enabled)
        Lighting(world.lights, count);
    else
        std::memcpy(LitPixels, ScenePixels, (size_t)count * sizeof(Pixel));
    Tint(count);
    if (Settings.L_Fog_Enabled)
        Fog(count);
    else
        std::memcpy(OutputPixels, LitPixels, (size_t)count * sizeof(Pixel));
    if (Settings.L_Bloom_Enabled)
        Bloom(count);
    if (flash.timer > 0.0f) {
        flash.timer = flash.timer - dt;
        for (int i = 0; i < count; i++)
            OutputPixels[i].red = Capped(OutputPixels[i].red + 160);
    }
    ConvertToCells(OutputPixels, Settings.L_HDR_Nonlinear_Tonemaping_Enabled);
}
