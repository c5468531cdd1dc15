#include "post/underwater_tint.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

static Pixel Tinted(Pixel scene, Pixel lit)
{
    return Pixel{(uint8_t)(scene.blue / 8 + 64), (uint8_t)(scene.green / 10 + 32), (uint8_t)(scene.red / 12),
                 lit.spare};
}

#ifdef __SSE2__

// Tinted for four pixels in the lanes of one vector, chosen where they lie
// under the water. For bytes, / 10 and / 12 are (x 205) >> 11 and
// (x 171) >> 11.
static void TintFour(const Pixel* scene, const Vec4* position, __m128 waterlevel, Pixel* lit)
{
    const __m128 z01 = _mm_shuffle_ps(_mm_loadu_ps(&position[0].x), _mm_loadu_ps(&position[1].x), 0xAA);
    const __m128 z23 = _mm_shuffle_ps(_mm_loadu_ps(&position[2].x), _mm_loadu_ps(&position[3].x), 0xAA);
    const __m128i under = _mm_castps_si128(_mm_cmplt_ps(_mm_shuffle_ps(z01, z23, 0x88), waterlevel));
    const __m128i pixels = _mm_loadu_si128((const __m128i*)scene);
    const __m128i old = _mm_loadu_si128((const __m128i*)lit);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i blue = _mm_add_epi32(_mm_srli_epi32(_mm_and_si128(pixels, byte), 3), _mm_set1_epi32(64));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8), byte);
    const __m128i green10 = _mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(green, _mm_set1_epi32(205)), 11), _mm_set1_epi32(32));
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 16), byte);
    const __m128i red12 = _mm_srli_epi32(_mm_mullo_epi16(red, _mm_set1_epi32(171)), 11);
    const __m128i spare = _mm_and_si128(old, _mm_set1_epi32((int32_t)0xFF000000));
    const __m128i tinted = _mm_or_si128(_mm_or_si128(blue, _mm_slli_epi32(green10, 8)), _mm_or_si128(_mm_slli_epi32(red12, 16), spare));
    _mm_storeu_si128((__m128i*)lit, _mm_or_si128(_mm_and_si128(under, tinted), _mm_andnot_si128(under, old)));
}

#endif

void TintRun(const Pixel* scene, const Vec4* position, float waterlevel, int32_t count, Pixel* lit)
{
    int32_t k = 0;
#ifdef __SSE2__
    for (; k + 4 <= count; k += 4)
        TintFour(scene + k, position + k, _mm_set1_ps(waterlevel), lit + k);
#endif
    for (; k < count; k++)
        if (IsUnderWater(position[k].z, waterlevel))
            lit[k] = Tinted(scene[k], lit[k]);
}
