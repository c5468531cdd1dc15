#pragma once

#include "frame/frame.h"
#include "world/lights.h"

// Lights ScenePixels into LitPixels by the ambient part and the game's lights.
void ApplyLighting(const LightTable& lights, Frame& frame);
