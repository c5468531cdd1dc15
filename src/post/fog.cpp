#include "post/fog.h"

#include <cstring>

#include "core/settings.h"
#include "post/position_lanes.h"
#include "post/post_kernel.h"

// The two weights are cut to whole units separately, so a byte and a fog
// component of at most 255 never add up to more than 255.
static uint8_t FogByte(uint8_t lit, int32_t keep, float D, float d, float fog, float inverseD)
{
    const float litPart = (float)(lit * keep) / D;
    const int32_t fogPart = (int32_t)(d * fog * inverseD);
    return (uint8_t)(int32_t)(litPart + (float)fogPart);
}

static uint32_t PixelBits(const Pixel& p)
{
    uint32_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    return bits;
}

// Every pixel's fogged colour is worked out, also where the background or
// the water keeps its own, and the choice is made with bit masks: so the
// loop has no branches and runs over several pixels at once. The depth of
// the background stands in at 0 to keep the conversions in range.
static void FogPixels(const FogView& fog, const float* depth, const Vec4* position, const Pixel* scene,
                      const Pixel* lit, int32_t first, int32_t end, Pixel* output)
{
    const float D = fog.D;
    const float inverseD = 1.0f / D;
    const float waterlevel = Settings.waterlevel;
    for (int32_t k = first; k < end; k++) {
        const float d = depth[k];
        const bool background = !(d < D);  // the background and uncovered pixels, as drawn
        const bool underwater = !(position[k].z >= waterlevel);  // keeps its tint
        const float near = background ? 0.0f : d;
        const int32_t keep = (int32_t)(D - near);
        const uint32_t blue = FogByte(lit[k].blue, keep, D, near, fog.blue, inverseD);
        const uint32_t green = FogByte(lit[k].green, keep, D, near, fog.green, inverseD);
        const uint32_t red = FogByte(lit[k].red, keep, D, near, fog.red, inverseD);
        const uint32_t fogged = (PixelBits(output[k]) & 0xFF000000u) | red << 16 | green << 8 | blue;
        const uint32_t asDrawn = 0u - (uint32_t)background;
        const uint32_t tinted = ~asDrawn & (0u - (uint32_t)underwater);
        const uint32_t bits =
            (asDrawn & PixelBits(scene[k])) | (tinted & PixelBits(lit[k])) | (~(asDrawn | tinted) & fogged);
        std::memcpy(&output[k], &bits, sizeof bits);
    }
}

#ifdef POST_X86

// FogPixels eight pixels a step, each pixel in a lane of 32 bits. Only
// multiplies and adds, never fused: the target enables AVX2 alone.

// What FogByte takes that is the same for every channel, in the lanes.
struct FogLanes {
    __m256 D, inverse, near;
    __m256i keep;
};

// FogByte of the channel at shift in the lit pixels, back at its shift.
__attribute__((target("avx2"))) static __m256i FogChannel(__m256i lit, int32_t shift, const FogLanes& f, float fog)
{
    const __m256i byte = _mm256_and_si256(_mm256_srli_epi32(lit, shift), _mm256_set1_epi32(0xFF));
    const __m256 litPart = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(byte, f.keep)), f.D);
    const __m256i fogPart = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(f.near, _mm256_set1_ps(fog)), f.inverse));
    const __m256i sum = _mm256_cvttps_epi32(_mm256_add_ps(litPart, _mm256_cvtepi32_ps(fogPart)));
    return _mm256_slli_epi32(_mm256_and_si256(sum, _mm256_set1_epi32(0xFF)), shift);
}

__attribute__((target("avx2"))) static void FogEight(const FogView& fog, const float* depth, const Vec4* position,
                                                     const Pixel* scene, const Pixel* lit, Pixel* output)
{
    const __m256 D = _mm256_set1_ps(fog.D);
    const __m256 d = _mm256_loadu_ps(depth);
    const __m256 asDrawn = _mm256_cmp_ps(d, D, _CMP_NLT_UQ);
    const __m256 underwater = _mm256_cmp_ps(HeightsOfEight(position), _mm256_set1_ps(Settings.waterlevel), _CMP_NGE_UQ);
    FogLanes f;
    f.D = D;
    f.inverse = _mm256_set1_ps(1.0f / fog.D);
    f.near = _mm256_andnot_ps(asDrawn, d);
    f.keep = _mm256_cvttps_epi32(_mm256_sub_ps(D, f.near));
    const __m256i litBits = _mm256_loadu_si256((const __m256i*)lit);
    const __m256i spare =
        _mm256_and_si256(_mm256_loadu_si256((const __m256i*)output), _mm256_set1_epi32((int32_t)0xFF000000));
    const __m256i fogged =
        _mm256_or_si256(_mm256_or_si256(spare, FogChannel(litBits, 16, f, fog.red)),
                        _mm256_or_si256(FogChannel(litBits, 8, f, fog.green), FogChannel(litBits, 0, f, fog.blue)));
    const __m256i drawn = _mm256_castps_si256(asDrawn);
    const __m256i tinted = _mm256_andnot_si256(drawn, _mm256_castps_si256(underwater));
    const __m256i keptOwn = _mm256_or_si256(_mm256_and_si256(drawn, _mm256_loadu_si256((const __m256i*)scene)),
                                            _mm256_and_si256(tinted, litBits));
    _mm256_storeu_si256((__m256i*)output,
                        _mm256_or_si256(keptOwn, _mm256_andnot_si256(_mm256_or_si256(drawn, tinted), fogged)));
}

__attribute__((target("avx2"))) static int32_t FogRunAvx2(const FogView& fog, const float* depth, const Vec4* position,
                                                          const Pixel* scene, const Pixel* lit, int32_t count,
                                                          Pixel* output)
{
    int32_t k = 0;
    for (; k + 8 <= count; k += 8)
        FogEight(fog, depth + k, position + k, scene + k, lit + k, output + k);
    return k;
}

#endif

void FogRun(PostKernel kernel, const FogView& fog, const float* depth, const Vec4* position, const Pixel* scene,
            const Pixel* lit, int32_t count, Pixel* output)
{
    int32_t done = 0;
#ifdef POST_X86
    if (kernel != PostKernelBaseline)  // both wider kernels
        done = FogRunAvx2(fog, depth, position, scene, lit, count, output);
#endif
    (void)kernel;
    FogPixels(fog, depth, position, scene, lit, done, count, output);
}
