#pragma once

#include "world/world_objects.h"

void UpdateWorldObjects();
