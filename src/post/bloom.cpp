#include "post/bloom.h"

#include "core/settings.h"
#include "post/color_byte.h"
#include "post/pixel_rows.h"

static void BrightPass(int32_t first, int32_t end)
{
    const int32_t threshold = Settings.L_Bloom_Threshold;
    for (int32_t i = first; i < end; i++) {
        const Pixel p = OutputPixels[i];
        const int32_t avg = (p.red + p.green + p.blue) / 3;
        const float v = (float)avg * (avg < threshold ? Settings.L_Bloom_Low : Settings.L_Bloom_High);
        const uint8_t e = ClampToByte(v);
        Pixel& glow = BloomPixels[i];
        glow.blue = glow.green = glow.red = e;
    }
}

// Halves the image in the top-left corner of BloomPixels in place, summing
// each 2 x 2 block: the bright-pass factors carry the scaling. In this order
// every write lands on a pixel that no later block reads. Sums above 255 are
// capped, so an over-bright glow saturates rather than wrapping to dark.
static void ReduceBloom(int32_t rows, int32_t columns)
{
    const int32_t W = frameWidth;
    for (int32_t r = 0; r < rows; r++) {
        for (int32_t c = 0; c < columns; c++) {
            const Pixel* top = BloomPixels + 2 * r * W + 2 * c;
            const Pixel* bottom = top + W;
            Pixel& out = BloomPixels[r * W + c];
            out.blue = CapByte(top[0].blue + top[1].blue + bottom[0].blue + bottom[1].blue);
            out.green = CapByte(top[0].green + top[1].green + bottom[0].green + bottom[1].green);
            out.red = CapByte(top[0].red + top[1].red + bottom[0].red + bottom[1].red);
        }
    }
}

Pixel SampleBloom(float x, float y)
{
    const int32_t ix = (int32_t)x;
    const int32_t iy = (int32_t)y;
    const float fx = x - (float)ix;
    const float fy = y - (float)iy;
    const float w00 = (1.0f - fx) * (1.0f - fy);
    const float w10 = fx * (1.0f - fy);
    const float w01 = (1.0f - fx) * fy;
    const float w11 = fx * fy;
    const Pixel* p0 = BloomPixels + iy * frameWidth + ix;
    const Pixel* p1 = p0 + frameWidth;
    Pixel g{};
    g.blue = (uint8_t)(int32_t)(p0[0].blue * w00 + p0[1].blue * w10 + p1[0].blue * w01 + p1[1].blue * w11);
    g.green = (uint8_t)(int32_t)(p0[0].green * w00 + p0[1].green * w10 + p1[0].green * w01 + p1[1].green * w11);
    g.red = (uint8_t)(int32_t)(p0[0].red * w00 + p0[1].red * w10 + p1[0].red * w01 + p1[1].red * w11);
    return g;
}

// The quarter-size glow is enlarged at 0.25-texel steps; at the right and
// bottom edges the sample reads one texel past it, which the full-size
// buffer holds whenever the screen is at least 2 x 2.
static void CompositeBloom(int32_t firstRow, int32_t endRow)
{
    for (int32_t i = firstRow; i < endRow; i++) {
        for (int32_t j = 0; j < frameWidth; j++) {
            const Pixel g = SampleBloom((float)j * 0.25f, (float)i * 0.25f);
            Pixel& out = OutputPixels[i * frameWidth + j];
            out.blue = CapByte(out.blue + g.blue);
            out.green = CapByte(out.green + g.green);
            out.red = CapByte(out.red + g.red);
        }
    }
}

void ApplyBloom()
{
    if (frameWidth < 2 || frameHeight < 2)  // the edge samples would leave the buffer
        return;
    ForFramePixels(BrightPass);
    // Each reduced row overwrites rows that other rows of the same
    // reduction read: these two stay on one thread.
    ReduceBloom(frameHeight / 2, frameWidth / 2);
    ReduceBloom(frameHeight / 4, frameWidth / 4);
    ForFrameRows(CompositeBloom);
}
