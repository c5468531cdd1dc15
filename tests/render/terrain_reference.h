#pragma once

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/world.h"

// The terrain march read line by line: every sampler called for every
// sample, every row found by multiplying, no shortcuts. The renderer must
// leave exactly the same buffers.
void ReferenceRenderTerrain(const World& world, Vec4 eye, Vec4 direction, Frame& frame);
