/*
 * Adds a glow to OutputPixels and samples it between texels.
 */
#pragma once

#include "console/frame_buffers.h"

void ApplyBloom();
Pixel SampleBloom(float x, float y);
