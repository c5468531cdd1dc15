#pragma once

// Below the water level, LitPixels take a tint of the unlit scene colour.
#include "frame/frame.h"

void ApplyUnderwaterTint(Frame& frame);
