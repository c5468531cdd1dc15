#include "post/lighting.h"

#include <cmath>
#include <cstring>

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/underwater_tint.h"

// The pixels of a run that need their own brightness, gathered so that
// the compiler can work on several of them at once, one light over all of
// them after the other; each still adds its lights' parts in the order of
// the table.
struct LightList {
    Vec4 position[LIGHT_RUN];
    Vec4 normal[LIGHT_RUN];
    float brightness[LIGHT_RUN];
    int32_t count;
};

static float DistanceSquared(const Light& light, Vec4 p)
{
    const float dx = light.position.x - p.x;
    const float dy = light.position.y - p.y;
    const float dz = light.position.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// An explosion lights a small part of the frame: the runs out of its
// reach are passed over before the square roots.
static bool ReachesAny(const Light& light, const LightList& list)
{
    int32_t reached = 0;
    for (int32_t k = 0; k < list.count; k++)
        reached |= light.radius_sq > DistanceSquared(light, list.position[k]);
    return reached != 0;
}

static void AddLightPart(const Light& light, LightList& list)
{
    for (int32_t k = 0; k < list.count; k++) {
        const Vec4 p = list.position[k];
        const Vec4 n = list.normal[k];
        const float dx = light.position.x - p.x;
        const float dy = light.position.y - p.y;
        const float dz = light.position.z - p.z;
        const double length = std::sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
        const double inverse = 1.0 / (length + 0.0000001);
        const float f = n.x * (float)(dx * inverse) + n.y * (float)(dy * inverse) + n.z * (float)(dz * inverse);
        const float b = list.brightness[k];
        const float brighter = b + f * 0.6666667f * light.intensity;
        // Both tested, with no jump between them: a choice, not a branch.
        const bool reached = (light.radius_sq > DistanceSquared(light, p)) & (f > 0.0f);
        list.brightness[k] = reached ? brighter : b;
    }
}

static bool SamePlace(const Vec4* position, const Vec4* normal, int32_t k)
{
    return std::memcmp(&position[k], &position[k - 1], sizeof(Vec4)) == 0 &&
           std::memcmp(&normal[k], &normal[k - 1], sizeof(Vec4)) == 0;
}

// A sprite and the background give all their pixels one position and
// normal, so a pixel like the one before it takes its brightness; under
// the water the tint decides. Only the rest are lit: slot[k] names the
// list entry of pixel k, or is -1 for the ambient part alone.
static void GatherPixels(const Vec4* position, const Vec4* normal, int32_t count, LightList& list, int32_t* slot)
{
    const float waterlevel = Settings.waterlevel;
    list.count = 0;
    for (int32_t k = 0; k < count; k++) {
        if (k > 0 && SamePlace(position, normal, k)) {
            slot[k] = slot[k - 1];
        } else if (IsUnderWater(position[k].z, waterlevel)) {
            slot[k] = -1;
        } else {
            slot[k] = list.count;
            list.position[list.count] = position[k];
            list.normal[list.count] = normal[k];
            list.count++;
        }
    }
}

void LightRun(const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal, int32_t count,
              Pixel* lit)
{
    LightList list;
    int32_t slot[LIGHT_RUN];
    GatherPixels(position, normal, count, list, slot);
    const float ambient = Settings.L_Light_Abmient;
    for (int32_t k = 0; k < list.count; k++)
        list.brightness[k] = ambient;
    for (int32_t j = 0; j < lights.count; j++)
        if (ReachesAny(lights.lights[j], list))
            AddLightPart(lights.lights[j], list);
    float b[LIGHT_RUN];
    for (int32_t k = 0; k < count; k++)
        b[k] = slot[k] < 0 ? ambient : list.brightness[slot[k]];
    for (int32_t k = 0; k < count; k++) {
        lit[k].blue = ClampToByte((float)scene[k].blue * b[k]);
        lit[k].green = ClampToByte((float)scene[k].green * b[k]);
        lit[k].red = ClampToByte((float)scene[k].red * b[k]);
    }
}
