/*
 * Adds 160 to every output pixel's red, capped: 50 becomes 210, 120 becomes 255.
 */
#include "post/damage_flash.h"

#include "post/color_byte.h"
#include "post/pixel_rows.h"

void ApplyDamageFlash()
{
    ForFramePixels([](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++)
            OutputPixels[i].red = CapByte(OutputPixels[i].red + 160);
    });
}
