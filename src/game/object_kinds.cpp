#include "game/object_kinds.h"

#include "game/bombs.h"
#include "game/detonate.h"
#include "game/falling.h"
#include "game/monsters.h"

static bool StepMonster(World& world, int32_t index, UpdatePass* pass)
{
    UpdateMonster(world, &world.WorldObjects[index], *pass);
    return true;
}

static bool StepBomb(World& world, int32_t index, UpdatePass* pass)
{
    UpdateBomb(world, &world.WorldObjects[index], pass->dt);
    return true;
}

// At rest it leaves the index until a blast wakes it.
static bool StepFalling(World& world, int32_t index, UpdatePass* pass)
{
    WorldObject& object = world.WorldObjects[index];
    UpdateFalling(world, &object, pass->dt);
    if (!IsAirborne(world, object))
        SetObjectStepping(world, index, false);
    return true;
}

static bool StepExplosionIn(World& world, int32_t index, UpdatePass* pass)
{
    return !StepExplosion(world, index, pass->dt);
}

// Bombs and explosions are left alone by a blast: no chain reactions.
const KindRules KIND_RULES[OBJECT_KINDS] = {
    {StepMonster, BlastHitsBody},    // KindMonster
    {StepBomb, nullptr},             // KindBomb
    {StepFalling, BlastHitsBody},    // KindCorpse
    {nullptr, BlastFellsTree},       // KindTree
    {nullptr, nullptr},              // KindLeaves
    {StepExplosionIn, nullptr},      // KindExplosion
    {StepFalling, nullptr},          // KindLooseLeaves
    {StepFalling, nullptr},          // KindMushroom
    {StepFalling, nullptr},          // KindThuja
};
