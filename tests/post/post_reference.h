#pragma once

#include "console/color_table.h"
#include "frame/frame.h"
#include "post/damage_flash.h"
#include "world/world.h"

// RunPostChain read line by line: every pass a plain loop over the whole
// frame, one pixel after another, on the calling thread. The chain must
// leave exactly the same buffers, light list and flash timer.

// The frame's whole post-processing as one plain pass: the sky's light
// added, the chain, and the flash run down.
void ReferenceRunPostChain(World& world, DamageFlash& flash, float dt, const CellColors& colors, Frame& frame);
