#include "game/falling.h"

#include "core/random.h"
#include "game/bombs.h"
#include "sound/sound.h"
#include "world/terrain.h"

constexpr uint8_t TRAIL_BLOOD_RED = 230;

void PaintBlood(float x, float y, uint8_t red)
{
    Texel& texel = TerrainMap[TexelIndex((int)x, (int)y)];
    texel.red = red;
    texel.green = (uint8_t)(Rand() % 64);
    texel.blue = (uint8_t)(Rand() % 64);
}

// Only a corpse that sinks below the ground splats, not one that arrives exactly on it.
static void CorpseLands(GameAudio& audio, WorldObject* corpse)
{
    const Vec4& p = corpse->position;
    if (TerrainHeightAt(p.x, p.y) > p.z)
        PlaySoundAt(audio, audio.splat, Vec4{p.x, p.y, p.z, 0.0f});
}

static void CorpseBleeds(WorldObject* corpse)
{
    PaintBlood(corpse->position.x, corpse->position.y, TRAIL_BLOOD_RED);
}

void UpdateFalling(GameAudio& audio, WorldObject* object)
{
    if (object->kind == KindCorpse)
        FlightStep(audio, object, FlightHook{CorpseLands, CorpseBleeds});
    else
        FlightStep(audio, object, FlightHook{nullptr, nullptr});
}
