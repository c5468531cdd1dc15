/*
 * Finishes each row of OutputPixels in place, the glow first and the flash after it, then converts
 * that row into BackCells before moving to the next, with the rows shared out among the workers.
 */
#include "post/output_to_cells.h"

#include "core/settings.h"
#include "post/bloom.h"
#include "post/damage_flash.h"
#include "post/pixel_rows.h"

void OutputToCells(PostKernel kernel, bool flash, const CellColors& colors, Frame& frame)
{
    // Decided once before the walk, so that every row gets the same answer.
    const bool bloom = Settings.L_Bloom_Enabled != 0 && HasGlow(frame);
    const int toneMapped = Settings.L_HDR_Nonlinear_Tonemaping_Enabled;
    ForFrameRows(
        [=, &colors, &frame](int32_t firstRow, int32_t endRow) {
            for (int32_t row = firstRow; row < endRow; row++) {
                Pixel* output = frame.OutputPixels.data() + row * frame.width;
                if (bloom)
                    AddGlowRow(kernel, row, frame);
                if (flash)
                    FlashRun(output, frame.width);
                ConvertRun(colors, output, toneMapped, frame.width, frame.BackCells.data() + row * frame.width);
            }
        },
        frame);
    frame.converted_from = frame.OutputPixels.data();
}
