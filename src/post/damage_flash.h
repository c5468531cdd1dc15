#pragma once

// Flushes OutputPixels red.
void ApplyDamageFlash();
