#pragma once

#include <cstdint>

#include "sound/sound.h"
#include "world/world_objects.h"

// What a falling object does on the way: at landing (before z is put on the
// ground) and after every sub-step. Either may be null.
struct FlightHook {
    void (*landing)(GameAudio& audio, WorldObject* object);
    void (*sub_step)(WorldObject* object);
};

void ThrowBomb();
void UpdateBomb(GameAudio& audio, WorldObject* bomb);
void FlightStep(GameAudio& audio, WorldObject* object, FlightHook hook);
// Off the ground, where FlightStep moves the object; on it, it changes nothing.
bool IsAirborne(const WorldObject& object);

// Returns true when the explosion has ended and was removed from its slot.
bool StepExplosion(int32_t index);
