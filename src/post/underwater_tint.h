#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "post/post_kernel.h"

// The tint replaces the colour of every pixel below the water surface.
inline bool IsUnderWater(float z, float waterlevel)
{
    return waterlevel > z;
}

// Below the water level, LitPixels take a tint of the unlit scene colour:
// light does not reach below the surface. Over a run of count pixels.
void TintRun(PostKernel kernel, const Pixel* scene, const Vec4* position, float waterlevel, int32_t count, Pixel* lit);
