#pragma once

#include "world/world.h"

// Steps every object of the world by its kind; returns whether a monster
// bit the player, which flashes the picture.
bool UpdateWorldObjects(World& world, float dt);
