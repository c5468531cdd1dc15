#include "post/lighting.h"

#include <cmath>

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/pixel_rows.h"

// Pixels are lit a block at a time, one light over the whole block after
// the other, so that the compiler can work on several pixels at once; each
// pixel still adds its lights' parts in the order of the table.
constexpr int32_t LIGHT_BLOCK = 64;

static float DistanceSquared(const Light& light, Vec4 p)
{
    const float dx = light.position.x - p.x;
    const float dy = light.position.y - p.y;
    const float dz = light.position.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// An explosion lights a small part of the frame: the blocks out of its
// reach are passed over before the square roots.
static bool ReachesBlock(const Light& light, const Vec4* position, int32_t count)
{
    int32_t reached = 0;
    for (int32_t k = 0; k < count; k++)
        reached |= light.radius_sq > DistanceSquared(light, position[k]);
    return reached != 0;
}

static void AddLightPart(const Light& light, const Vec4* position, const Vec4* normal, float* b, int32_t count)
{
    for (int32_t k = 0; k < count; k++) {
        const Vec4 p = position[k];
        const Vec4 n = normal[k];
        const float dx = light.position.x - p.x;
        const float dy = light.position.y - p.y;
        const float dz = light.position.z - p.z;
        const double length = std::sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
        const double inverse = 1.0 / (length + 0.0000001);
        const float f = n.x * (float)(dx * inverse) + n.y * (float)(dy * inverse) + n.z * (float)(dz * inverse);
        const float brighter = b[k] + f * 0.6666667f * light.intensity;
        // Both tested, with no jump between them: a choice, not a branch.
        const bool reached = (light.radius_sq > DistanceSquared(light, p)) & (f > 0.0f);
        b[k] = reached ? brighter : b[k];
    }
}

static void LightBlock(const LightTable& lights, int32_t first, int32_t count, Frame& frame)
{
    float b[LIGHT_BLOCK];
    for (int32_t k = 0; k < count; k++)
        b[k] = Settings.L_Light_Abmient;
    for (int32_t j = 0; j < lights.count; j++) {
        const Light& light = lights.lights[j];
        if (ReachesBlock(light, frame.PositionBuffer.data() + first, count))
            AddLightPart(light, frame.PositionBuffer.data() + first, frame.NormalBuffer.data() + first, b, count);
    }
    const Pixel* scene = frame.ScenePixels.data() + first;
    Pixel* lit = frame.LitPixels.data() + first;
    for (int32_t k = 0; k < count; k++) {
        lit[k].blue = ClampToByte((float)scene[k].blue * b[k]);
        lit[k].green = ClampToByte((float)scene[k].green * b[k]);
        lit[k].red = ClampToByte((float)scene[k].red * b[k]);
    }
}

void ApplyLighting(const LightTable& lights, Frame& frame)
{
    ForFramePixels([&lights, &frame](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i += LIGHT_BLOCK)
            LightBlock(lights, i, end - i < LIGHT_BLOCK ? end - i : LIGHT_BLOCK, frame);
    }, frame);
}
