#pragma once

// Flushes OutputPixels red.
#include "frame/frame.h"

void ApplyDamageFlash(Frame& frame);
