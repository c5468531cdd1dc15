#pragma once

#include <cstdint>

#include "world/world_objects.h"

void UpdateFalling(WorldObject* object, float dt);

// Paints the texel under (x, y) blood-red with random dark green and blue.
void PaintBlood(float x, float y, uint8_t red);
