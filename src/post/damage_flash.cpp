#include "post/damage_flash.h"

#include "post/color_byte.h"
#include "post/pixel_rows.h"

constexpr float BITE_FLASH = 4.0f;

void StartDamageFlash(DamageFlash& flash)
{
    flash.timer = BITE_FLASH;
}

void AgeDamageFlash(DamageFlash& flash, float dt)
{
    if (flash.timer > 0.0f)
        flash.timer = flash.timer - dt;
}

void ApplyDamageFlash(Frame& frame)
{
    Pixel* output = frame.OutputPixels.data();
    ForFramePixels([output](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++)
            output[i].red = CapByte(output[i].red + 160);
    }, frame);
}
