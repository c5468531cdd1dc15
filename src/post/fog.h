#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "post/post_kernel.h"

// The fog of a frame: the view distance D and the fog colour, as floats.
struct FogView {
    float D;
    float red, green, blue;
};

// Fogs a run of count LitPixels into OutputPixels; the pixels at or beyond
// the view distance are taken from ScenePixels as drawn, those under the
// water keep their tint.
void FogRun(PostKernel kernel, const FogView& fog, const float* depth, const Vec4* position, const Pixel* scene,
            const Pixel* lit, int32_t count, Pixel* output);
