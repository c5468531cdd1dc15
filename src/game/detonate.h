#pragma once

#include <cstdint>

#include "core/vec4.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_objects.h"

// The bomb bursts where it is: a crater, a light, the boom, and the blast
// that kills monsters, throws corpses and blows trees apart. The bomb's slot
// becomes the explosion.
void Detonate(World& world, GameAudio& audio, WorldObject* bomb);

// The blast's reactions of the kinds it reaches (see KindRules): a monster
// is lifted gently and dies, a corpse is thrown ten times harder; a tree is
// removed and its leaves come loose.
bool BlastHitsBody(World& world, GameAudio& audio, int32_t index, Vec4 bomb, float dist);
bool BlastFellsTree(World& world, GameAudio& audio, int32_t index, Vec4 bomb, float dist);
