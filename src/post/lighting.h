#pragma once

#include "frame/frame.h"

// Lights ScenePixels into LitPixels by the ambient part and the game's lights.
void ApplyLighting(Frame& frame);
