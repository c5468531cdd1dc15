#pragma once

#include "core/vec4.h"
#include "frame/frame.h"

// Draws the player's figure where it stands, 3.0 ahead of the eye along
// the view direction f.
void DrawPlayerFigure(Vec4 f, Frame& frame);
