#pragma once

#include <cstdint>

#include "frame/frame.h"

// The red flash of a bite, in units of dt: started by the bite, it flushes
// the picture red while above 0 and runs down after each frame it shows.
struct DamageFlash {
    float timer = 0.0f;
};

void StartDamageFlash(DamageFlash& flash);
// The flash is drawn also in the frame that runs the timer out.
void AgeDamageFlash(DamageFlash& flash, float dt);

// Flushes a run of count OutputPixels red.
void FlashRun(Pixel* output, int32_t count);
