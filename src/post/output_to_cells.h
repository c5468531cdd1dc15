#pragma once

#include "console/color_table.h"
#include "frame/frame.h"
#include "post/post_kernel.h"

// The glow (with bloom) and the damage flash (when flash) added onto
// OutputPixels, and OutputPixels converted into BackCells: one walk over
// the frame, a stretch of rows at a time on the workers.
void OutputToCells(PostKernel kernel, bool flash, const CellColors& colors, Frame& frame);
