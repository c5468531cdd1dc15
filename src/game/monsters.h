#pragma once

#include "game/object_kinds.h"
#include "world/world.h"
#include "world/world_objects.h"

// One step of a monster: it growls, wanders or hunts the pass's target (the
// point ahead of the player where the figure stands), and bites it within
// reach. Sets the pass's near when the monster is within view_dist of the
// target, and its bitten at a bite.
void UpdateMonster(World& world, WorldObject* monster, UpdatePass& pass);
