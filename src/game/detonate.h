#pragma once

#include "world/world_objects.h"

// The bomb bursts where it is: a crater, a light, the boom, and the blast
// that kills monsters, throws corpses and blows trees apart. The bomb's slot
// becomes the explosion.
void Detonate(WorldObject* bomb);
