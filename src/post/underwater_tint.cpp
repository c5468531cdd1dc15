/*
 * Replaces the colour of pixels under the water with a dim, bluish tint of the unlit scene,
 * keeping the spare byte of lit. TintRun goes eight pixels at a time with the wider kernels, then
 * four where SSE2 exists, then one by one, each stage carrying on at the index where the last
 * stopped. All three forms must give the same bytes, so a change to Tinted has to be repeated in
 * TintFour and TintEight.
 */
#include "post/underwater_tint.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "post/position_lanes.h"

static Pixel Tinted(Pixel scene, Pixel lit)
{
    // The sums fit a byte, so the casts lose nothing: 255 in each channel gives blue 31 + 64 = 95,
    // green 25 + 32 = 57 and red 21.
    return Pixel{(uint8_t)(scene.blue / 8 + 64), (uint8_t)(scene.green / 10 + 32), (uint8_t)(scene.red / 12),
                 lit.spare};
}

#ifdef __SSE2__

// Tinted for four pixels in the lanes of one vector, chosen where they lie
// under the water. For bytes, / 10 and / 12 are (x 205) >> 11 and
// (x 171) >> 11.
static void TintFour(const Pixel* scene, const Vec4* position, __m128 waterlevel, Pixel* lit)
{
    // 0xAA takes z from both positions, each twice (z0 z0 z1 z1); the 0x88 shuffle below then
    // keeps one of each, giving z0 z1 z2 z3 in pixel order.
    const __m128 z01 = _mm_shuffle_ps(_mm_loadu_ps(&position[0].x), _mm_loadu_ps(&position[1].x), 0xAA);
    const __m128 z23 = _mm_shuffle_ps(_mm_loadu_ps(&position[2].x), _mm_loadu_ps(&position[3].x), 0xAA);
    const __m128i under = _mm_castps_si128(_mm_cmplt_ps(_mm_shuffle_ps(z01, z23, 0x88), waterlevel));
    const __m128i pixels = _mm_loadu_si128((const __m128i*)scene);
    const __m128i old = _mm_loadu_si128((const __m128i*)lit);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i blue = _mm_add_epi32(_mm_srli_epi32(_mm_and_si128(pixels, byte), 3), _mm_set1_epi32(64));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8), byte);
    // A 16-bit multiply is enough, as the largest product, 255 * 205 = 52275, stays below 65536;
    // shifted by 11 it gives 25, the same as 255 / 10.
    const __m128i green10 = _mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(green, _mm_set1_epi32(205)), 11), _mm_set1_epi32(32));
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 16), byte);
    const __m128i red12 = _mm_srli_epi32(_mm_mullo_epi16(red, _mm_set1_epi32(171)), 11);
    const __m128i spare = _mm_and_si128(old, _mm_set1_epi32((int32_t)0xFF000000));
    const __m128i tinted = _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green10, 8)), _mm_or_si128(_mm_slli_epi32(red12, 16), spare));
    // under is all ones or all zeros in a lane, so each pixel becomes either the tint or its own
    // old value.
    _mm_storeu_si128((__m128i*)lit, _mm_or_si128(_mm_and_si128(under, tinted), _mm_andnot_si128(under, old)));
}

#endif

#ifdef POST_X86

// TintFour for eight pixels.
__attribute__((target("avx2"))) static void TintEight(const Pixel* scene, const Vec4* position, __m256 waterlevel,
                                                      Pixel* lit)
{
    // The ordered compare is false for a NaN height, as the plain > in IsUnderWater is.
    const __m256i under = _mm256_castps_si256(_mm256_cmp_ps(HeightsOfEight(position), waterlevel, _CMP_LT_OQ));
    const __m256i pixels = _mm256_loadu_si256((const __m256i*)scene);
    const __m256i old = _mm256_loadu_si256((const __m256i*)lit);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i blue = _mm256_add_epi32(_mm256_srli_epi32(_mm256_and_si256(pixels, byte), 3), _mm256_set1_epi32(64));
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), byte);
    const __m256i green10 = _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(green, _mm256_set1_epi32(205)), 11),
                                             _mm256_set1_epi32(32));
    const __m256i red = _mm256_and_si256(_mm256_srli_epi32(pixels, 16), byte);
    const __m256i red12 = _mm256_srli_epi32(_mm256_mullo_epi16(red, _mm256_set1_epi32(171)), 11);
    const __m256i spare = _mm256_and_si256(old, _mm256_set1_epi32((int32_t)0xFF000000));
    const __m256i tinted = _mm256_or_si256(_mm256_or_si256(blue, _mm256_slli_epi32(green10, 8)),
                                           _mm256_or_si256(_mm256_slli_epi32(red12, 16), spare));
    _mm256_storeu_si256((__m256i*)lit,
                        _mm256_or_si256(_mm256_and_si256(under, tinted), _mm256_andnot_si256(under, old)));
}

__attribute__((target("avx2"))) static int32_t TintRunAvx2(const Pixel* scene, const Vec4* position, float waterlevel,
                                                           int32_t count, Pixel* lit)
{
    int32_t k = 0;
    for (; k + 8 <= count; k += 8)
        TintEight(scene + k, position + k, _mm256_set1_ps(waterlevel), lit + k);
    return k;
}

#endif

void TintRun(PostKernel kernel, const Pixel* scene, const Vec4* position, float waterlevel, int32_t count, Pixel* lit)
{
    // With a count of 15 and a wider kernel, eight pixels go to TintEight, four to TintFour and
    // the last three to the plain loop.
    int32_t k = 0;
#ifdef POST_X86
    if (kernel != PostKernelBaseline)  // both wider kernels
        k = TintRunAvx2(scene, position, waterlevel, count, lit);
#endif
    (void)kernel;
#ifdef __SSE2__
    for (; k + 4 <= count; k += 4)
        TintFour(scene + k, position + k, _mm_set1_ps(waterlevel), lit + k);
#endif
    for (; k < count; k++)
        if (IsUnderWater(position[k].z, waterlevel))
            lit[k] = Tinted(scene[k], lit[k]);
}
