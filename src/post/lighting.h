#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "world/lights.h"

// Lights a run of count ScenePixels into LitPixels by the ambient part and
// the game's lights; the spare bytes stay. Pixels under the water keep
// some colour that the tint, which comes next, replaces.
void LightRun(const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal, int32_t count,
              Pixel* lit);
