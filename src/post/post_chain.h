#pragma once

#include "console/color_table.h"
#include "frame/frame.h"
#include "post/damage_flash.h"
#include "world/world.h"

// ScenePixels through lighting by the world's lights, the underwater tint,
// fog, bloom and the damage flash into BackCells.
void RunPostChain(const World& world, const DamageFlash& flash, const CellColors& colors, Frame& frame);
