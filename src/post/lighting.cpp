#include "post/lighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/post_kernel.h"
#include "post/underwater_tint.h"

// The pixels lit at once.
constexpr int32_t LIGHT_RUN = 64;
// The widest kernel's lanes: the list is filled up to a whole number of them.
constexpr int32_t LIGHT_LANES = 8;
static_assert(LIGHT_RUN % LIGHT_LANES == 0, "a full list needs no filling");

// The pixels of a run that need their own brightness, gathered a
// coordinate to an array so that the compiler can work on several of them
// at once, one light over all of them after the other; each still adds
// its lights' parts in the order of the table. Past count, up to padded,
// stand copies of the last pixel, whose results nothing reads.
struct GatheredPixels {
    float x[LIGHT_RUN], y[LIGHT_RUN], z[LIGHT_RUN];
    float nx[LIGHT_RUN], ny[LIGHT_RUN], nz[LIGHT_RUN];
    float brightness[LIGHT_RUN + 1];  // the last: the ambient part alone
    int32_t count, padded;
};
constexpr int32_t AMBIENT_SLOT = LIGHT_RUN;

static float DistanceSquared(const Light& light, const GatheredPixels& list, int32_t k)
{
    const float dx = light.position.x - list.x[k];
    const float dy = light.position.y - list.y[k];
    const float dz = light.position.z - list.z[k];
    return dx * dx + dy * dy + dz * dz;
}

// An explosion lights a small part of the frame: the runs out of its
// reach are passed over before the square roots.
static bool ReachesAny(const Light& light, const GatheredPixels& list)
{
    int32_t reached = 0;
    for (int32_t k = 0; k < list.count; k++)
        reached |= light.radius_sq > DistanceSquared(light, list, k);
    return reached != 0;
}

static void AddLightPart(const Light& light, GatheredPixels& list)
{
    for (int32_t k = 0; k < list.count; k++) {
        const float dx = light.position.x - list.x[k];
        const float dy = light.position.y - list.y[k];
        const float dz = light.position.z - list.z[k];
        const double length = std::sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
        const double inverse = 1.0 / (length + 0.0000001);
        const float f = list.nx[k] * (float)(dx * inverse) + list.ny[k] * (float)(dy * inverse) +
                        list.nz[k] * (float)(dz * inverse);
        const float b = list.brightness[k];
        const float brighter = b + f * 0.6666667f * light.intensity;
        // Both tested, with no jump between them: a choice, not a branch.
        const bool reached = (light.radius_sq > DistanceSquared(light, list, k)) & (f > 0.0f);
        list.brightness[k] = reached ? brighter : b;
    }
}

#ifdef POST_X86

// The operations of DistanceSquared and AddLightPart over eight pixels a
// step; the doubles four to a register. Only multiplies and adds, never
// fused: the target enables AVX2 alone.

struct LightLanes {
    __m256 x, y, z, radius_sq, intensity;
};

__attribute__((target("avx2"))) static LightLanes LanesOf(const Light& light)
{
    return LightLanes{_mm256_set1_ps(light.position.x), _mm256_set1_ps(light.position.y),
                      _mm256_set1_ps(light.position.z), _mm256_set1_ps(light.radius_sq),
                      _mm256_set1_ps(light.intensity)};
}

__attribute__((target("avx2"))) static __m256 SumOfSquares(__m256 dx, __m256 dy, __m256 dz)
{
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
}

// The sky's light reaches nearly every pixel: the first eight that one
// reaches end the search.
__attribute__((target("avx2"))) static bool ReachesAnyAvx2(const LightLanes& light, const GatheredPixels& list)
{
    for (int32_t k = 0; k < list.padded; k += LIGHT_LANES) {
        const __m256 dx = _mm256_sub_ps(light.x, _mm256_loadu_ps(list.x + k));
        const __m256 dy = _mm256_sub_ps(light.y, _mm256_loadu_ps(list.y + k));
        const __m256 dz = _mm256_sub_ps(light.z, _mm256_loadu_ps(list.z + k));
        if (_mm256_movemask_ps(_mm256_cmp_ps(light.radius_sq, SumOfSquares(dx, dy, dz), _CMP_GT_OQ)) != 0)
            return true;
    }
    return false;
}

// 1 / (length + 0.0000001) of four pixels' distances, in double.
__attribute__((target("avx2"))) static __m256d InverseLength(__m128 dx, __m128 dy, __m128 dz)
{
    const __m256d x = _mm256_cvtps_pd(dx), y = _mm256_cvtps_pd(dy), z = _mm256_cvtps_pd(dz);
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y)), _mm256_mul_pd(z, z));
    return _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_add_pd(_mm256_sqrt_pd(sum), _mm256_set1_pd(0.0000001)));
}

// v times the inverse lengths of its lower and upper four lanes, in double,
// back as floats.
__attribute__((target("avx2"))) static __m256 Scaled(__m256 v, __m256d lowInverse, __m256d highInverse)
{
    const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), lowInverse));
    const __m128 high = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), highInverse));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// The eight pixels' offsets from the light, from entry k of the list on.
struct Offsets {
    __m256 dx, dy, dz;
};

__attribute__((target("avx2"))) static Offsets OffsetsAt(const LightLanes& light, const GatheredPixels& list, int32_t k)
{
    return Offsets{_mm256_sub_ps(light.x, _mm256_loadu_ps(list.x + k)),
                   _mm256_sub_ps(light.y, _mm256_loadu_ps(list.y + k)),
                   _mm256_sub_ps(light.z, _mm256_loadu_ps(list.z + k))};
}

// The normals of the eight pixels from entry k on times the unit vectors
// toward the light.
__attribute__((target("avx2"))) static __m256 Facing(const GatheredPixels& list, int32_t k, __m256 ux, __m256 uy,
                                                     __m256 uz)
{
    const __m256 fx = _mm256_mul_ps(_mm256_loadu_ps(list.nx + k), ux);
    const __m256 fy = _mm256_mul_ps(_mm256_loadu_ps(list.ny + k), uy);
    return _mm256_add_ps(_mm256_add_ps(fx, fy), _mm256_mul_ps(_mm256_loadu_ps(list.nz + k), uz));
}

// The light's part added onto the eight brightnesses where it reaches and
// the surface faces it by f.
__attribute__((target("avx2"))) static void AddFacingPart(const LightLanes& light, Offsets d, __m256 f,
                                                          float* brightness)
{
    const __m256 b = _mm256_loadu_ps(brightness);
    const __m256 brighter =
        _mm256_add_ps(b, _mm256_mul_ps(_mm256_mul_ps(f, _mm256_set1_ps(0.6666667f)), light.intensity));
    const __m256 reached = _mm256_and_ps(_mm256_cmp_ps(light.radius_sq, SumOfSquares(d.dx, d.dy, d.dz), _CMP_GT_OQ),
                                         _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_GT_OQ));
    _mm256_storeu_ps(brightness, _mm256_blendv_ps(b, brighter, reached));
}

__attribute__((target("avx2"))) static void AddLightPartAvx2(const LightLanes& light, GatheredPixels& list)
{
    for (int32_t k = 0; k < list.padded; k += LIGHT_LANES) {
        const Offsets d = OffsetsAt(light, list, k);
        const __m256d low =
            InverseLength(_mm256_castps256_ps128(d.dx), _mm256_castps256_ps128(d.dy), _mm256_castps256_ps128(d.dz));
        const __m256d high = InverseLength(_mm256_extractf128_ps(d.dx, 1), _mm256_extractf128_ps(d.dy, 1),
                                           _mm256_extractf128_ps(d.dz, 1));
        const __m256 f = Facing(list, k, Scaled(d.dx, low, high), Scaled(d.dy, low, high), Scaled(d.dz, low, high));
        AddFacingPart(light, d, f, list.brightness + k);
    }
}

// AddLightPartAvx2 with the eight pixels' doubles in one register. The
// conversions and the root are the masked forms with every lane on: the
// same instructions, without GCC 12's false warnings of the unmasked ones.
constexpr __mmask8 ALL = 0xFF;

__attribute__((target("avx512f"))) static void AddLightPartAvx512(const LightLanes& light, GatheredPixels& list)
{
    for (int32_t k = 0; k < list.padded; k += LIGHT_LANES) {
        const Offsets d = OffsetsAt(light, list, k);
        const __m512d x = _mm512_maskz_cvtps_pd(ALL, d.dx), y = _mm512_maskz_cvtps_pd(ALL, d.dy),
                      z = _mm512_maskz_cvtps_pd(ALL, d.dz);
        const __m512d sum = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(x, x), _mm512_mul_pd(y, y)), _mm512_mul_pd(z, z));
        const __m512d inverse = _mm512_div_pd(_mm512_set1_pd(1.0),
                                              _mm512_add_pd(_mm512_maskz_sqrt_pd(ALL, sum), _mm512_set1_pd(0.0000001)));
        const __m256 f = Facing(list, k, _mm512_maskz_cvtpd_ps(ALL, _mm512_mul_pd(x, inverse)),
                                _mm512_maskz_cvtpd_ps(ALL, _mm512_mul_pd(y, inverse)),
                                _mm512_maskz_cvtpd_ps(ALL, _mm512_mul_pd(z, inverse)));
        AddFacingPart(light, d, f, list.brightness + k);
    }
}

using WideLightPart = void (*)(const LightLanes& light, GatheredPixels& list);

__attribute__((target("avx2"))) static void AddLightsWide(WideLightPart part, const LightTable& lights,
                                                          GatheredPixels& list)
{
    for (int32_t j = 0; j < lights.count; j++) {
        const LightLanes light = LanesOf(lights.lights[j]);
        if (ReachesAnyAvx2(light, list))
            part(light, list);
    }
}

#endif

// Every light's part added onto the list's brightness, in the order of the
// table.
static void AddLights(PostKernel kernel, const LightTable& lights, GatheredPixels& list)
{
#ifdef POST_X86
    if (kernel == PostKernelAvx512)
        return AddLightsWide(AddLightPartAvx512, lights, list);
    if (kernel == PostKernelAvx2)
        return AddLightsWide(AddLightPartAvx2, lights, list);
#endif
    (void)kernel;
    for (int32_t j = 0; j < lights.count; j++)
        if (ReachesAny(lights.lights[j], list))
            AddLightPart(lights.lights[j], list);
}

static bool SamePlace(const Vec4* position, const Vec4* normal, int32_t k)
{
    return std::memcmp(&position[k], &position[k - 1], sizeof(Vec4)) == 0 &&
           std::memcmp(&normal[k], &normal[k - 1], sizeof(Vec4)) == 0;
}

static void Append(Vec4 position, Vec4 normal, GatheredPixels& list, int32_t k)
{
    list.x[k] = position.x;
    list.y[k] = position.y;
    list.z[k] = position.z;
    list.nx[k] = normal.x;
    list.ny[k] = normal.y;
    list.nz[k] = normal.z;
}

// A sprite and the background give all their pixels one position and
// normal, so a pixel like the one before it takes its brightness; under
// the water the tint decides. Only the rest are lit: slot[k] names the
// list entry of pixel k, AMBIENT_SLOT for the ambient part alone. The
// list's count and the slot before are kept in locals, which the stores
// into slot cannot alias.
static void GatherPixels(const Vec4* position, const Vec4* normal, int32_t count, GatheredPixels& list, int32_t* slot)
{
    const float waterlevel = Settings.waterlevel;
    int32_t gathered = 0, last = 0, previous = AMBIENT_SLOT;
    for (int32_t k = 0; k < count; k++) {
        if (k == 0 || !SamePlace(position, normal, k)) {
            if (IsUnderWater(position[k].z, waterlevel)) {
                previous = AMBIENT_SLOT;
            } else {
                previous = gathered;
                Append(position[k], normal[k], list, gathered++);
                last = k;
            }
        }
        slot[k] = previous;
    }
    list.count = gathered;
    list.padded = (list.count + LIGHT_LANES - 1) / LIGHT_LANES * LIGHT_LANES;
    for (int32_t k = list.count; k < list.padded; k++)
        Append(position[last], normal[last], list, k);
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

// The brightness of each of a run of at most LIGHT_RUN pixels; false when
// all lie under the water (the background, too), where the tint gives
// every colour.
static bool BrightnessShortRun(PostKernel kernel, const LightTable& lights, const Vec4* position, const Vec4* normal,
                               int32_t count, float* brightness)
{
    GatheredPixels list;
    int32_t slot[LIGHT_RUN];
    GatherPixels(position, normal, count, list, slot);
    const float ambient = Settings.L_Light_Abmient;
    for (int32_t k = 0; k < list.padded; k++)
        list.brightness[k] = ambient;
    list.brightness[AMBIENT_SLOT] = ambient;
    if (list.count > 0)
        AddLights(kernel, lights, list);
    for (int32_t k = 0; k < count; k++)
        brightness[k] = list.brightness[slot[k]];
    return list.count > 0;
}

void BrightnessRun(PostKernel kernel, const LightTable& lights, const Vec4* position, const Vec4* normal, int32_t count,
                   float* brightness)
{
    for (int32_t k = 0; k < count; k += LIGHT_RUN)
        BrightnessShortRun(kernel, lights, position + k, normal + k, std::min(LIGHT_RUN, count - k), brightness + k);
}

void LightRun(PostKernel kernel, const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal,
              int32_t count, Pixel* lit)
{
    for (int32_t k = 0; k < count; k += LIGHT_RUN) {
        const int32_t n = std::min(LIGHT_RUN, count - k);
        float b[LIGHT_RUN];
        if (BrightnessShortRun(kernel, lights, position + k, normal + k, n, b))
            BrightenRun(scene + k, b, n, lit + k);
    }
}
