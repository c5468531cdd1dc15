#pragma once

#include "world/image.h"

// Draws the picture over the whole frame and converts it into BackCells.
void DrawScreenPicture(const Image* picture);
