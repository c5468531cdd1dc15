#pragma once

// Below the water level, LitPixels take a tint of the unlit scene colour.
void ApplyUnderwaterTint();
