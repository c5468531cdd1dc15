#pragma once

#include "world/world.h"

struct GameAudio;

// Steps every object of the world by its kind; the sounds they make play
// on audio. Returns whether a monster bit the player, which flashes the
// picture.
bool UpdateWorldObjects(World& world, GameAudio& audio, float dt);
