#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "post/post_kernel.h"

// The glow is built a band of four rows at a time: a band's bright levels
// give its two half-size rows and its one quarter-size row, which no other
// band needs, so the bands can be built side by side.
constexpr int32_t GLOW_BAND_ROWS = 4;
constexpr int32_t GLOW_BLOCK_COLUMNS = 512;  // every screen of the menu in one
static_assert(GLOW_BLOCK_COLUMNS % 4 == 0, "a block holds whole quarter-size texels");

// The bright levels of a block of up to GLOW_BLOCK_COLUMNS columns of a
// band, from column first_column on.
struct GlowBlock {
    int32_t band, first_column, columns;
    uint8_t bright[GLOW_BAND_ROWS][GLOW_BLOCK_COLUMNS];
};

// The edge samples of the enlargement would leave a smaller buffer.
inline bool HasGlow(const Frame& frame)
{
    return frame.width >= 2 && frame.height >= 2;
}

// The grey bright level of each of a run of OutputPixels.
void BrightRun(PostKernel kernel, const Pixel* output, int32_t count, uint8_t* level);

// Stores into BloomPixels what the bright pass and the two halvings leave
// there of a block: its bright levels outside the half-size image, its
// half-size texels outside the quarter-size one, its quarter-size texels.
void StoreGlowBlock(const GlowBlock& block, Frame& frame);

// Adds the glow, enlarged, onto a row of OutputPixels.
void AddGlowRow(PostKernel kernel, int32_t row, Frame& frame);

Pixel SampleBloom(float x, float y, const Frame& frame);
