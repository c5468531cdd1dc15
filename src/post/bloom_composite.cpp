#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "post/bloom.h"
#include "post/color_byte.h"

// The bilinear weights of the four texels around a sample at fraction
// (fx, fy) past the top-left one.
struct TexelWeights {
    float w00, w10, w01, w11;
};

static TexelWeights WeightsAt(float fx, float fy)
{
    return TexelWeights{(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy};
}

Pixel SampleBloom(float x, float y, const Frame& frame)
{
    const int32_t ix = (int32_t)x;
    const int32_t iy = (int32_t)y;
    const TexelWeights w = WeightsAt(x - (float)ix, y - (float)iy);
    const Pixel* p0 = frame.BloomPixels.data() + iy * frame.width + ix;
    const Pixel* p1 = p0 + frame.width;
    Pixel g{};
    g.blue = (uint8_t)(int32_t)(p0[0].blue * w.w00 + p0[1].blue * w.w10 + p1[0].blue * w.w01 + p1[1].blue * w.w11);
    g.green = (uint8_t)(int32_t)(p0[0].green * w.w00 + p0[1].green * w.w10 + p1[0].green * w.w01 + p1[1].green * w.w11);
    g.red = (uint8_t)(int32_t)(p0[0].red * w.w00 + p0[1].red * w.w10 + p1[0].red * w.w01 + p1[1].red * w.w11);
    return g;
}

// The quarter-size glow is enlarged at 0.25-texel steps; at the right and
// bottom edges the sample reads one texel past it, which the full-size
// buffer holds whenever the screen is at least 2 x 2. The glow is grey
// (the bright pass gives each texel one level in all three channels), so
// one channel is sampled for all three.
#ifdef __SSE2__

// SampleBloom for four pixels of a row in the lanes of one vector: they
// share their texels, and the step of 0.25 gives them the same weights in
// every group of four. A saturating byte add caps the sums.
struct GlowRow {
    const Pixel *p0, *p1;  // the texels above and below
    __m128 w00, w10, w01, w11;
    Pixel* out;
    int32_t width;
};

static GlowRow GlowRowOf(int32_t row, Frame& frame)
{
    const float y = (float)row * 0.25f;
    const int32_t iy = (int32_t)y;
    TexelWeights w[4];
    for (int32_t t = 0; t < 4; t++)
        w[t] = WeightsAt((float)t * 0.25f, y - (float)iy);
    GlowRow g;
    g.w00 = _mm_setr_ps(w[0].w00, w[1].w00, w[2].w00, w[3].w00);
    g.w10 = _mm_setr_ps(w[0].w10, w[1].w10, w[2].w10, w[3].w10);
    g.w01 = _mm_setr_ps(w[0].w01, w[1].w01, w[2].w01, w[3].w01);
    g.w11 = _mm_setr_ps(w[0].w11, w[1].w11, w[2].w11, w[3].w11);
    g.p0 = frame.BloomPixels.data() + iy * frame.width;
    g.p1 = g.p0 + frame.width;
    g.out = frame.OutputPixels.data() + row * frame.width;
    g.width = frame.width;
    return g;
}

// The glow's four levels at texel ix.
static __m128i GlowLevels(const GlowRow& g, int32_t ix)
{
    const __m128 a = _mm_set1_ps((float)g.p0[ix].blue), b = _mm_set1_ps((float)g.p0[ix + 1].blue);
    const __m128 c = _mm_set1_ps((float)g.p1[ix].blue), d = _mm_set1_ps((float)g.p1[ix + 1].blue);
    const __m128 ab = _mm_add_ps(_mm_mul_ps(a, g.w00), _mm_mul_ps(b, g.w10));
    const __m128 abc = _mm_add_ps(ab, _mm_mul_ps(c, g.w01));
    return _mm_cvttps_epi32(_mm_add_ps(abc, _mm_mul_ps(d, g.w11)));
}

static __m128i Grey(__m128i level)
{
    return _mm_or_si128(_mm_or_si128(level, _mm_slli_epi32(level, 8)), _mm_slli_epi32(level, 16));
}

static void AddGlowTexels(const GlowRow& g, int32_t ix)
{
    for (; 4 * ix < g.width; ix++) {
        const __m128i grey = Grey(GlowLevels(g, ix));
        Pixel* group = g.out + 4 * ix;
        if (4 * ix + 4 <= g.width) {
            _mm_storeu_si128((__m128i*)group, _mm_adds_epu8(_mm_loadu_si128((const __m128i*)group), grey));
        } else {  // the last pixels of a row that is not a multiple of four
            const size_t bytes = (size_t)(g.width - 4 * ix) * sizeof(Pixel);
            __m128i last = _mm_setzero_si128();
            std::memcpy(&last, group, bytes);
            last = _mm_adds_epu8(last, grey);
            std::memcpy(group, &last, bytes);
        }
    }
}

#ifdef POST_X86

// The level of texel ix in the lower four lanes, of the next in the upper.
__attribute__((target("avx2"))) static __m256 TexelPair(const Pixel* texels, int32_t ix)
{
    return _mm256_setr_m128(_mm_set1_ps((float)texels[ix].blue), _mm_set1_ps((float)texels[ix + 1].blue));
}

__attribute__((target("avx2"))) static __m256 BothHalves(__m128 weights)
{
    return _mm256_setr_m128(weights, weights);
}

// GlowLevels of two texels a step, one in each half of a register; the
// rest of the row as before.
__attribute__((target("avx2"))) static void AddGlowRowAvx2(const GlowRow& g)
{
    const __m256 w00 = BothHalves(g.w00), w10 = BothHalves(g.w10), w01 = BothHalves(g.w01), w11 = BothHalves(g.w11);
    int32_t ix = 0;
    for (; 4 * ix + 8 <= g.width; ix += 2) {
        const __m256 ab =
            _mm256_add_ps(_mm256_mul_ps(TexelPair(g.p0, ix), w00), _mm256_mul_ps(TexelPair(g.p0, ix + 1), w10));
        const __m256 abc = _mm256_add_ps(ab, _mm256_mul_ps(TexelPair(g.p1, ix), w01));
        const __m256i level = _mm256_cvttps_epi32(_mm256_add_ps(abc, _mm256_mul_ps(TexelPair(g.p1, ix + 1), w11)));
        const __m256i grey =
            _mm256_or_si256(_mm256_or_si256(level, _mm256_slli_epi32(level, 8)), _mm256_slli_epi32(level, 16));
        Pixel* group = g.out + 4 * ix;
        _mm256_storeu_si256((__m256i*)group, _mm256_adds_epu8(_mm256_loadu_si256((const __m256i*)group), grey));
    }
    AddGlowTexels(g, ix);
}

#endif

void AddGlowRow(PostKernel kernel, int32_t row, Frame& frame)
{
    const GlowRow g = GlowRowOf(row, frame);
#ifdef POST_X86
    if (kernel != PostKernelBaseline)  // both wider kernels
        return AddGlowRowAvx2(g);
#endif
    (void)kernel;
    AddGlowTexels(g, 0);
}

#else

void AddGlowRow(PostKernel, int32_t row, Frame& frame)
{
    Pixel* out = frame.OutputPixels.data() + row * frame.width;
    for (int32_t j = 0; j < frame.width; j++) {
        const Pixel g = SampleBloom((float)j * 0.25f, (float)row * 0.25f, frame);
        out[j].blue = CapByte(out[j].blue + g.blue);
        out[j].green = CapByte(out[j].green + g.green);
        out[j].red = CapByte(out[j].red + g.red);
    }
}

#endif
