#pragma once

#include "world/world_objects.h"

void UpdateFalling(WorldObject* object);
