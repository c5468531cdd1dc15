#include "post/bloom.h"

#include <algorithm>

#include "core/settings.h"
#include "post/color_byte.h"

void BrightRun(const Pixel* output, int32_t count, uint8_t* level)
{
    const int32_t threshold = Settings.L_Bloom_Threshold;
    const float low = Settings.L_Bloom_Low, high = Settings.L_Bloom_High;
    for (int32_t k = 0; k < count; k++) {
        const Pixel p = output[k];
        const int32_t avg = (p.red + p.green + p.blue) / 3;
        level[k] = ClampToByte((float)avg * (avg < threshold ? low : high));
    }
}

static void SetGrey(Pixel& p, uint8_t level)
{
    p.blue = p.green = p.red = level;
}

// The four texels of a 2 x 2 block summed, not averaged: the bright-pass
// factors carry the scaling. Sums above 255 are capped, so an over-bright
// glow saturates rather than wrapping to dark.
static uint8_t Halved(const uint8_t* top, const uint8_t* bottom, int32_t c)
{
    return CapByte(top[2 * c] + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1]);
}

static void StoreBrightLevels(const GlowBlock& block, Frame& frame)
{
    const int32_t W = frame.width, H = frame.height;
    for (int32_t r = 0; r < GLOW_BAND_ROWS && GLOW_BAND_ROWS * block.band + r < H; r++) {
        const int32_t row = GLOW_BAND_ROWS * block.band + r;
        for (int32_t c = 0; c < block.columns; c++)
            if (row >= H / 2 || block.first_column + c >= W / 2)
                SetGrey(frame.BloomPixels[row * W + block.first_column + c], block.bright[r][c]);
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
        for (int32_t c = 0; c < halfColumns; c++) {
            half[h][c] = Halved(block.bright[2 * h], block.bright[2 * h + 1], c);
            if (row >= H / 4 || firstHalf + c >= W / 4)
                SetGrey(frame.BloomPixels[row * W + firstHalf + c], half[h][c]);
        }
    }
    if (block.band >= H / 4)
        return;
    const int32_t firstQuarter = block.first_column / 4;
    for (int32_t c = 0; c < GLOW_BLOCK_COLUMNS / 4 && firstQuarter + c < W / 4; c++)
        SetGrey(frame.BloomPixels[block.band * W + firstQuarter + c], Halved(half[0], half[1], c));
}
