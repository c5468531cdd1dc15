#pragma once

#include <cstdint>

#include "core/vec4.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_objects.h"

// What one update of the world knows and gathers. The player stands still
// while the objects step, so the point the monsters make for is worked out
// once; a monster within view_dist of it sets near, one that bites sets
// bitten. Every step is of the frame's dt; the objects' sounds play on
// audio.
struct UpdatePass {
    GameAudio& audio;
    Vec4 target;
    float dt;
    bool near;
    bool bitten;
};

// The game's part of a kind: what it does with an object of it.
struct KindRules {
    ObjectKind kind;
    // One update of the object in slot index; false when the slot now holds
    // another object, which must be stepped too. Null exactly for the kinds
    // that stand still (see KindSteps), which the update never visits.
    bool (*step)(World& world, int32_t index, UpdatePass* pass);
    // What a blast does to the object within its reach, null for nothing;
    // false when the slot now holds another object, to be looked at too.
    bool (*blast)(World& world, GameAudio& audio, int32_t index, Vec4 bomb, float distance);
};

extern const KindRules KIND_RULES[OBJECT_KINDS];
