#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "post/post_kernel.h"
#include "world/lights.h"

// The factor LightRun multiplies each of a run of count pixels' colour
// bytes by: the ambient part and the lights' (any for a pixel under the
// water).
void BrightnessRun(PostKernel kernel, const LightTable& lights, const Vec4* position, const Vec4* normal, int32_t count,
                   float* brightness);

// Lights a run of count ScenePixels into LitPixels by the ambient part and
// the game's lights; the spare bytes stay. Pixels under the water keep
// some colour that the tint, which comes next, replaces.
void LightRun(PostKernel kernel, const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal,
              int32_t count, Pixel* lit);
