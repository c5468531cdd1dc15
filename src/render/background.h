#pragma once

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/world.h"

struct Assets;

// Clears the depth buffer and draws the panorama behind everything, its
// pixels facing along the view direction.
void DrawBackground(const World& world, const Assets& assets, Vec4 view, Frame& frame);
