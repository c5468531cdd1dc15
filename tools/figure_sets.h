#pragma once

#include "canvas.h"
#include "core/constants.h"

constexpr int DIRECTIONS = 8;

// The camera's heading in a figure's own frame for the game's direction
// animation: 0 sees the face, 4 the back, 2 the figure's left flank.
float DirectionViewAngle(int direction);

// One frame of a set's animation, as the game loads it.
Canvas RenderFigureFrame(int set, int animation, int frame, int frameCount, bool quick);

// The fallen monster drawn where a set has no death frames.
Canvas RenderBody(bool quick);
