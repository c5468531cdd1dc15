#pragma once

#include "core/vec4.h"
#include "frame/frame.h"
#include "render/terrain_projection.h"
#include "world/world.h"

// The world's terrain as the eye sees it along the direction.
void RenderTerrain(const World& world, Vec4 eye, Vec4 direction, Frame& frame);
// The same with a chosen kernel, which must be available.
void RenderTerrainWith(MarchKernel kernel, const World& world, Vec4 eye, Vec4 direction, Frame& frame);
