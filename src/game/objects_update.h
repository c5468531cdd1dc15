#pragma once

#include "world/world_objects.h"

// Whether the last update found a monster within view_dist of the figure.
extern bool nearMonsterFlag;

void UpdateWorldObjects();
