#pragma once

#include "console/color_table.h"
#include "frame/frame.h"

// ScenePixels through lighting, the underwater tint, fog, bloom and the
// damage flash into BackCells.
void RunPostChain(const CellColors& colors, Frame& frame);
