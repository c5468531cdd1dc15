#pragma once

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/world.h"

struct Assets;

// Draws the player's figure where it stands, 3.0 ahead of the eye along
// the view direction f.
void DrawPlayerFigure(const World& world, const Assets& assets, Vec4 f, Frame& frame);
