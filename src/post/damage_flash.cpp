#include "post/damage_flash.h"

#include "post/color_byte.h"
#include "post/pixel_rows.h"

void ApplyDamageFlash(Frame& frame)
{
    Pixel* output = frame.OutputPixels.data();
    ForFramePixels([output](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++)
            output[i].red = CapByte(output[i].red + 160);
    }, frame);
}
