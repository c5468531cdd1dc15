/*
 * Moves falling objects through FlightStep and paints blood on the terrain. Only a corpse passes
 * hooks, one for the splat and one for the trail.
 */
#include "game/falling.h"

#include "core/random.h"
#include "game/bombs.h"
#include "sound/sound.h"
#include "world/terrain.h"

constexpr uint8_t TRAIL_BLOOD_RED = 230;

void PaintBlood(World& world, float x, float y, uint8_t red)
{
    Texel& texel = world.TerrainMap[TexelIndex((int)x, (int)y)];
    texel.red = red;
    texel.green = (uint8_t)(Rand(world.random) % 64);
    texel.blue = (uint8_t)(Rand(world.random) % 64);
}

// Only a corpse that sinks below the ground splats, not one that arrives exactly on it.
static void CorpseLands(World& world, GameAudio& audio, WorldObject* corpse)
{
    const Vec4& p = corpse->position;
    // FlightStep calls this again in the sub-steps after a touch, when z equals the ground; the
    // strict test keeps those silent.
    if (TerrainHeightAt(world, p.x, p.y) > p.z)
        PlaySoundAt(audio, audio.splat, Vec4{p.x, p.y, p.z, 0.0f});
}

// Called after each sub-step, so a fast corpse leaves a trail and not one spot.
static void CorpseBleeds(World& world, WorldObject* corpse)
{
    PaintBlood(world, corpse->position.x, corpse->position.y, TRAIL_BLOOD_RED);
}

void UpdateFalling(World& world, GameAudio& audio, WorldObject* object, float dt)
{
    if (object->kind == KindCorpse)
        FlightStep(world, audio, object, FlightHook{CorpseLands, CorpseBleeds}, dt);
    else
        FlightStep(world, audio, object, FlightHook{nullptr, nullptr}, dt);
}
