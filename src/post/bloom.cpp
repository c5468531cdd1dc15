#include "post/bloom.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "post/color_byte.h"

static uint8_t BrightLevel(Pixel p, int32_t threshold, float low, float high)
{
    const int32_t avg = (p.red + p.green + p.blue) / 3;
    return ClampToByte((float)avg * (avg < threshold ? low : high));
}

#ifdef __SSE2__

// BrightLevel of four pixels in the lanes of one vector. A sum of three
// bytes divided by 3 is (sum x 43691) >> 17.
static void BrightLevels(const Pixel* output, int32_t threshold, float low, float high, uint8_t* level)
{
    const __m128i pixels = _mm_loadu_si128((const __m128i*)output);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i blue = _mm_and_si128(pixels, byte), green = _mm_and_si128(_mm_srli_epi32(pixels, 8), byte);
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(blue, green), _mm_and_si128(_mm_srli_epi32(pixels, 16), byte));
    const __m128i avg = _mm_srli_epi32(_mm_mulhi_epu16(sum, _mm_set1_epi32(43691)), 1);
    const __m128 below = _mm_castsi128_ps(_mm_cmplt_epi32(avg, _mm_set1_epi32(threshold)));
    const __m128 factor = _mm_or_ps(_mm_and_ps(below, _mm_set1_ps(low)), _mm_andnot_ps(below, _mm_set1_ps(high)));
    const __m128i e = ClampToByteLanes(_mm_mul_ps(_mm_cvtepi32_ps(avg), factor));
    const __m128i words = _mm_packs_epi32(e, e);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(level, &bytes, sizeof bytes);
}

#endif

#ifdef POST_X86

// BrightLevels for eight pixels.
__attribute__((target("avx2"))) static void BrightLevelsAvx2(const Pixel* output, int32_t threshold, float low,
                                                             float high, uint8_t* level)
{
    const __m256i pixels = _mm256_loadu_si256((const __m256i*)output);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i blue = _mm256_and_si256(pixels, byte), green = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), byte);
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(blue, green), _mm256_and_si256(_mm256_srli_epi32(pixels, 16), byte));
    const __m256i avg = _mm256_srli_epi32(_mm256_mulhi_epu16(sum, _mm256_set1_epi32(43691)), 1);
    const __m256 below = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(threshold), avg));
    const __m256 factor = _mm256_blendv_ps(_mm256_set1_ps(high), _mm256_set1_ps(low), below);
    const __m256i e = ClampToByteLanesAvx2(_mm256_mul_ps(_mm256_cvtepi32_ps(avg), factor));
    const __m256i words = _mm256_packs_epi32(e, e);  // within each half of the register
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const int32_t first = _mm256_cvtsi256_si32(bytes), second = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
    std::memcpy(level, &first, sizeof first);
    std::memcpy(level + 4, &second, sizeof second);
}

__attribute__((target("avx2"))) static int32_t BrightRunAvx2(const Pixel* output, int32_t count, int32_t threshold,
                                                             float low, float high, uint8_t* level)
{
    int32_t k = 0;
    for (; k + 8 <= count; k += 8)
        BrightLevelsAvx2(output + k, threshold, low, high, level + k);
    return k;
}

#endif

void BrightRun(PostKernel kernel, const Pixel* output, int32_t count, uint8_t* level)
{
    const int32_t threshold = Settings.L_Bloom_Threshold;
    const float low = Settings.L_Bloom_Low, high = Settings.L_Bloom_High;
    int32_t k = 0;
#ifdef POST_X86
    if (kernel != PostKernelBaseline)  // both wider kernels
        k = BrightRunAvx2(output, count, threshold, low, high, level);
#endif
    (void)kernel;
#ifdef __SSE2__
    for (; k + 4 <= count; k += 4)
        BrightLevels(output + k, threshold, low, high, level + k);
#endif
    for (; k < count; k++)
        level[k] = BrightLevel(output[k], threshold, low, high);
}

// Each of count levels as a grey into the colour bytes of glow, the spare
// bytes kept: whole pixels at a time, so that the loop runs over several.
static void StoreGrey(const uint8_t* level, int32_t count, Pixel* glow)
{
    for (int32_t c = 0; c < count; c++) {
        uint32_t bits;
        std::memcpy(&bits, &glow[c], sizeof bits);
        const uint32_t grey = level[c];
        bits = (bits & 0xFF000000u) | grey << 16 | grey << 8 | grey;
        std::memcpy(&glow[c], &bits, sizeof bits);
    }
}

// The four texels of a 2 x 2 block summed, not averaged: the bright-pass
// factors carry the scaling. Sums above 255 are capped, so an over-bright
// glow saturates rather than wrapping to dark.
static uint8_t Halved(const uint8_t* top, const uint8_t* bottom, int32_t c)
{
    return CapByte(top[2 * c] + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1]);
}

// The first of count columns from first on that lies at or beyond edge:
// the columns before it are overwritten by a later stage.
static int32_t FirstStored(int32_t first, int32_t count, int32_t edge)
{
    return std::min(count, std::max(0, edge - first));
}

static void StoreBrightLevels(const GlowBlock& block, Frame& frame)
{
    const int32_t W = frame.width, H = frame.height;
    for (int32_t r = 0; r < GLOW_BAND_ROWS && GLOW_BAND_ROWS * block.band + r < H; r++) {
        const int32_t row = GLOW_BAND_ROWS * block.band + r;
        Pixel* glow = frame.BloomPixels.data() + row * W + block.first_column;
        const int32_t first = row >= H / 2 ? 0 : FirstStored(block.first_column, block.columns, W / 2);
        StoreGrey(block.bright[r] + first, block.columns - first, glow + first);
    }
}

// The block's two half-size rows, then its quarter-size row from them.
void StoreGlowBlock(const GlowBlock& block, Frame& frame)
{
    StoreBrightLevels(block, frame);
    const int32_t W = frame.width, H = frame.height;
    uint8_t half[2][GLOW_BLOCK_COLUMNS / 2];
    const int32_t firstHalf = block.first_column / 2;
    const int32_t halfColumns = std::min(GLOW_BLOCK_COLUMNS / 2, W / 2 - firstHalf);
    for (int32_t h = 0; h < 2 && 2 * block.band + h < H / 2; h++) {
        const int32_t row = 2 * block.band + h;
        for (int32_t c = 0; c < halfColumns; c++)
            half[h][c] = Halved(block.bright[2 * h], block.bright[2 * h + 1], c);
        const int32_t first = row >= H / 4 ? 0 : FirstStored(firstHalf, halfColumns, W / 4);
        StoreGrey(half[h] + first, halfColumns - first, frame.BloomPixels.data() + row * W + firstHalf + first);
    }
    if (block.band >= H / 4)
        return;
    const int32_t firstQuarter = block.first_column / 4;
    const int32_t quarterColumns = std::min(GLOW_BLOCK_COLUMNS / 4, W / 4 - firstQuarter);
    uint8_t quarter[GLOW_BLOCK_COLUMNS / 4];
    for (int32_t c = 0; c < quarterColumns; c++)
        quarter[c] = Halved(half[0], half[1], c);
    StoreGrey(quarter, quarterColumns, frame.BloomPixels.data() + block.band * W + firstQuarter);
}
