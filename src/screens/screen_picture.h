#pragma once

#include <cstdint>

#include "console/color_table.h"
#include "frame/frame.h"
#include "world/image.h"
#include "world/world.h"

// Draws the picture over the whole frame, facing the player's way, and
// converts it into BackCells.
void DrawScreenPicture(const World& world, const CellColors& colors, const Image* picture, Frame& frame);

// The longest rest of a screen between its looks at the keys: a key is
// taken within it, and redrawing a still picture no oftener keeps the
// screen off the CPU.
constexpr uint32_t SCREEN_REST_MS = 40;
