#pragma once

#include "world/world_objects.h"

// One step of a monster: it growls, wanders or hunts the figure, and bites
// it within reach. Returns whether the monster is within view_dist of the
// figure.
bool UpdateMonster(WorldObject* monster);
