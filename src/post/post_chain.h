#pragma once

#include "console/color_table.h"
#include "frame/frame.h"
#include "post/damage_flash.h"
#include "post/post_kernel.h"
#include "world/world.h"

// ScenePixels through lighting by the world's lights, the underwater tint,
// fog, bloom and the damage flash into BackCells.
void RunPostChain(const World& world, const DamageFlash& flash, const CellColors& colors, Frame& frame);
// The same with the given kernel, which must be available.
void RunPostChainWith(PostKernel kernel, const World& world, const DamageFlash& flash, const CellColors& colors,
                      Frame& frame);
