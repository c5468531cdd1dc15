#pragma once

#include <cstdint>
#include <vector>

#include "frame/frame.h"
#include "world/assets.h"
#include "world/world.h"

// RenderWorldObjects read line by line: one object after another, each
// transformed, tested, projected and drawn before the next, through the
// reference blitter. The renderer must leave exactly the same buffers and
// objects. Returns the slots of the objects whose sprite reached the screen.
std::vector<int32_t> ReferenceRenderWorldObjects(const World& world, const Assets& assets, float dt, Frame& frame);
