#pragma once

#include <cstdint>

#include "sound/sound.h"
#include "world/world.h"
#include "world/world_objects.h"

void UpdateFalling(World& world, GameAudio& audio, WorldObject* object, float dt);

// Paints the texel under (x, y) blood-red with random dark green and blue.
void PaintBlood(World& world, float x, float y, uint8_t red);
