#include "post/lighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/underwater_tint.h"

// The pixels lit at once.
constexpr int32_t LIGHT_RUN = 64;

// The pixels of a run that need their own brightness, gathered so that
// the compiler can work on several of them at once, one light over all of
// them after the other; each still adds its lights' parts in the order of
// the table.
struct GatheredPixels {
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
static bool ReachesAny(const Light& light, const GatheredPixels& list)
{
    int32_t reached = 0;
    for (int32_t k = 0; k < list.count; k++)
        reached |= light.radius_sq > DistanceSquared(light, list.position[k]);
    return reached != 0;
}

static void AddLightPart(const Light& light, GatheredPixels& list)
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
static void GatherPixels(const Vec4* position, const Vec4* normal, int32_t count, GatheredPixels& list, int32_t* slot)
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

#ifdef __SSE2__

// A pixel's four bytes in the lanes times its brightness.
static __m128i BrightenedLanes(__m128i bytes, __m128 b)
{
    return ClampToByteLanes(_mm_mul_ps(_mm_cvtepi32_ps(bytes), b));
}

#endif

// The colour bytes of scene times b, four pixels at once where SSE2 is
// at hand; the spare bytes of lit stay.
static void BrightenRun(const Pixel* scene, const float* b, int32_t count, Pixel* lit)
{
    int32_t k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; k + 4 <= count; k += 4) {
        const __m128i pixels = _mm_loadu_si128((const __m128i*)(scene + k));
        const __m128i low = _mm_unpacklo_epi8(pixels, zero), high = _mm_unpackhi_epi8(pixels, zero);
        const __m128 f = _mm_loadu_ps(b + k);
        const __m128i p0 = BrightenedLanes(_mm_unpacklo_epi16(low, zero), _mm_shuffle_ps(f, f, 0x00));
        const __m128i p1 = BrightenedLanes(_mm_unpackhi_epi16(low, zero), _mm_shuffle_ps(f, f, 0x55));
        const __m128i p2 = BrightenedLanes(_mm_unpacklo_epi16(high, zero), _mm_shuffle_ps(f, f, 0xAA));
        const __m128i p3 = BrightenedLanes(_mm_unpackhi_epi16(high, zero), _mm_shuffle_ps(f, f, 0xFF));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
        const __m128i old = _mm_loadu_si128((const __m128i*)(lit + k));
        _mm_storeu_si128((__m128i*)(lit + k),
                         _mm_or_si128(_mm_and_si128(bytes, colour), _mm_andnot_si128(colour, old)));
    }
#endif
    for (; k < count; k++) {
        lit[k].blue = ClampToByte((float)scene[k].blue * b[k]);
        lit[k].green = ClampToByte((float)scene[k].green * b[k]);
        lit[k].red = ClampToByte((float)scene[k].red * b[k]);
    }
}

static void LightShortRun(const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal,
                          int32_t count, Pixel* lit)
{
    GatheredPixels list;
    int32_t slot[LIGHT_RUN];
    GatherPixels(position, normal, count, list, slot);
    if (list.count == 0)  // all under the water (the background, too): the tint gives every colour
        return;
    const float ambient = Settings.L_Light_Abmient;
    for (int32_t k = 0; k < list.count; k++)
        list.brightness[k] = ambient;
    for (int32_t j = 0; j < lights.count; j++)
        if (ReachesAny(lights.lights[j], list))
            AddLightPart(lights.lights[j], list);
    float b[LIGHT_RUN];
    for (int32_t k = 0; k < count; k++)
        b[k] = slot[k] < 0 ? ambient : list.brightness[slot[k]];
    BrightenRun(scene, b, count, lit);
}

void LightRun(const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal, int32_t count,
              Pixel* lit)
{
    for (int32_t k = 0; k < count; k += LIGHT_RUN)
        LightShortRun(lights, scene + k, position + k, normal + k, std::min(LIGHT_RUN, count - k), lit + k);
}
