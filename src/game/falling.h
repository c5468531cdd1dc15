#pragma once

#include <cstdint>

#include "sound/sound.h"
#include "world/world_objects.h"

void UpdateFalling(GameAudio& audio, WorldObject* object);

// Paints the texel under (x, y) blood-red with random dark green and blue.
void PaintBlood(float x, float y, uint8_t red);
