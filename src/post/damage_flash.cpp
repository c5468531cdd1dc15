/*
 * A bite sets a timer that ageing runs down; a separate pass adds the red.
 */
#include "post/damage_flash.h"

#include "post/color_byte.h"

constexpr float BITE_FLASH = 4.0f;

void StartDamageFlash(DamageFlash& flash)
{
    flash.timer = BITE_FLASH;
}

void AgeDamageFlash(DamageFlash& flash, float dt)
{
    // May end below 0: 0.5 less 1 is -0.5.
    if (flash.timer > 0.0f)
        flash.timer = flash.timer - dt;
}

void FlashRun(Pixel* output, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
        output[k].red = CapByte(output[k].red + 160);
}
