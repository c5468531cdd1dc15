#include "post/bloom.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/pixel_rows.h"

static void BrightPass(int32_t first, int32_t end, Frame& frame)
{
    const int32_t threshold = Settings.L_Bloom_Threshold;
    const Pixel* output = frame.OutputPixels.data();
    Pixel* bloom = frame.BloomPixels.data();
    for (int32_t i = first; i < end; i++) {
        const Pixel p = output[i];
        const int32_t avg = (p.red + p.green + p.blue) / 3;
        const float v = (float)avg * (avg < threshold ? Settings.L_Bloom_Low : Settings.L_Bloom_High);
        const uint8_t e = ClampToByte(v);
        Pixel& glow = bloom[i];
        glow.blue = glow.green = glow.red = e;
    }
}

// Halves the image in the top-left corner of BloomPixels in place, summing
// each 2 x 2 block: the bright-pass factors carry the scaling. In this order
// every write lands on a pixel that no later block reads. Sums above 255 are
// capped, so an over-bright glow saturates rather than wrapping to dark.
static void ReduceBloom(int32_t rows, int32_t columns, Frame& frame)
{
    const int32_t W = frame.width;
    Pixel* bloom = frame.BloomPixels.data();
    for (int32_t r = 0; r < rows; r++) {
        for (int32_t c = 0; c < columns; c++) {
            const Pixel* top = bloom + 2 * r * W + 2 * c;
            const Pixel* bottom = top + W;
            Pixel& out = bloom[r * W + c];
            out.blue = CapByte(top[0].blue + top[1].blue + bottom[0].blue + bottom[1].blue);
            out.green = CapByte(top[0].green + top[1].green + bottom[0].green + bottom[1].green);
            out.red = CapByte(top[0].red + top[1].red + bottom[0].red + bottom[1].red);
        }
    }
}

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
// buffer holds whenever the screen is at least 2 x 2.
#ifdef __SSE2__

// A pixel's four bytes as the lanes of a vector.
static __m128 PixelLanes(const Pixel* p)
{
    int32_t bits;
    std::memcpy(&bits, p, sizeof bits);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero));
}

// SampleBloom with the three channels in the lanes of one vector: four
// pixels in a row share their texels, and the step of 0.25 gives each of
// them the same weights in every group of four. The glow's spare lane is
// masked off; a saturating byte add caps the sums.
static void CompositeRow(int32_t i, Frame& frame)
{
    const int32_t width = frame.width;
    const float y = (float)i * 0.25f;
    const int32_t iy = (int32_t)y;
    TexelWeights w[4];
    for (int32_t t = 0; t < 4; t++)
        w[t] = WeightsAt((float)t * 0.25f, y - (float)iy);
    const Pixel* p0 = frame.BloomPixels.data() + iy * width;
    const Pixel* p1 = p0 + width;
    Pixel* out = frame.OutputPixels.data() + i * width;
    const __m128i colour = _mm_cvtsi32_si128(0x00FFFFFF);
    for (int32_t ix = 0; 4 * ix < width; ix++) {
        const __m128 a = PixelLanes(p0 + ix), b = PixelLanes(p0 + ix + 1);
        const __m128 c = PixelLanes(p1 + ix), d = PixelLanes(p1 + ix + 1);
        for (int32_t t = 0; t < 4 && 4 * ix + t < width; t++) {
            const __m128 ab = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(w[t].w00)), _mm_mul_ps(b, _mm_set1_ps(w[t].w10)));
            const __m128 abc = _mm_add_ps(ab, _mm_mul_ps(c, _mm_set1_ps(w[t].w01)));
            const __m128 sum = _mm_add_ps(abc, _mm_mul_ps(d, _mm_set1_ps(w[t].w11)));
            const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(sum), _mm_setzero_si128());
            const __m128i glow = _mm_and_si128(_mm_packus_epi16(words, words), colour);
            Pixel* o = out + 4 * ix + t;
            int32_t bits;
            std::memcpy(&bits, o, sizeof bits);
            bits = _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(bits), glow));
            std::memcpy(o, &bits, sizeof bits);
        }
    }
}

#else

static void CompositeRow(int32_t i, Frame& frame)
{
    for (int32_t j = 0; j < frame.width; j++) {
        const Pixel g = SampleBloom((float)j * 0.25f, (float)i * 0.25f, frame);
        Pixel& out = frame.OutputPixels[i * frame.width + j];
        out.blue = CapByte(out.blue + g.blue);
        out.green = CapByte(out.green + g.green);
        out.red = CapByte(out.red + g.red);
    }
}

#endif

void ApplyBloom(Frame& frame)
{
    if (frame.width < 2 || frame.height < 2)  // the edge samples would leave the buffer
        return;
    ForFramePixels([&frame](int32_t first, int32_t end) { BrightPass(first, end, frame); }, frame);
    // Each reduced row overwrites rows that other rows of the same
    // reduction read: these two stay on one thread.
    ReduceBloom(frame.height / 2, frame.width / 2, frame);
    ReduceBloom(frame.height / 4, frame.width / 4, frame);
    ForFrameRows([&frame](int32_t firstRow, int32_t endRow) {
        for (int32_t i = firstRow; i < endRow; i++)
            CompositeRow(i, frame);
    }, frame);
}
