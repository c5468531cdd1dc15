#pragma once

#include <cstdint>

#include "sound/sound.h"
#include "world/world.h"
#include "world/world_objects.h"

// What a falling object does on the way: at landing (before z is put on the
// ground) and after every sub-step. Either may be null.
struct FlightHook {
    void (*landing)(World& world, GameAudio& audio, WorldObject* object);
    void (*sub_step)(World& world, WorldObject* object);
};

void ThrowBomb(World& world);
void UpdateBomb(World& world, GameAudio& audio, WorldObject* bomb, float dt);
void FlightStep(World& world, GameAudio& audio, WorldObject* object, FlightHook hook, float dt);
// Off the ground, where FlightStep moves the object; on it, it changes nothing.
bool IsAirborne(const World& world, const WorldObject& object);

// Returns true when the explosion has ended and was removed from its slot.
bool StepExplosion(World& world, int32_t index, float dt);
