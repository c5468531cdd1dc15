#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "world/lights.h"

// The most pixels LightRun takes at once.
constexpr int32_t LIGHT_RUN = 64;

// Lights a run of at most LIGHT_RUN ScenePixels into LitPixels by the
// ambient part and the game's lights; the spare bytes stay. Pixels under
// the water keep some colour that the tint, which comes next, replaces.
void LightRun(const LightTable& lights, const Pixel* scene, const Vec4* position, const Vec4* normal, int32_t count,
              Pixel* lit);
