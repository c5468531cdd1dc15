#pragma once

#include "core/vec4.h"
#include "sound/sound.h"
#include "world/world_objects.h"

// One step of a monster: it growls, wanders or hunts the target (the point
// ahead of the player where the figure stands), and bites it within reach.
// Returns whether the monster is within view_dist of the target.
bool UpdateMonster(GameAudio& audio, WorldObject* monster, Vec4 target);
