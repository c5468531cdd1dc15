#pragma once

#include "world/world.h"

// Places the monsters, trees with their leaves, thujas and mushrooms of a
// new game on dry land, drawing from the world's random state; a map with
// too little of it ends the program.
void PopulateWorld(World& world);
