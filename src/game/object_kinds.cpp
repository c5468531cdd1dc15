/*
 * Ties each object kind to what an update and a blast do with it, in a table that callers look up
 * by kind. The small step functions give the differing updates one signature and report whether
 * the slot still holds the same object.
 */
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
    UpdateBomb(world, pass->audio, &world.WorldObjects[index], pass->dt);
    return true;
}

// At rest it leaves the index until a blast wakes it.
static bool StepFalling(World& world, int32_t index, UpdatePass* pass)
{
    WorldObject& object = world.WorldObjects[index];
    UpdateFalling(world, pass->audio, &object, pass->dt);
    if (!IsAirborne(world, object))
        SetObjectStepping(world, index, false);
    return true;
}

static bool StepExplosionIn(World& world, int32_t index, UpdatePass* pass)
{
    // StepExplosion returns true on removal, while a step must return false then, hence the
    // negation.
    return !StepExplosion(world, index, pass->dt);
}

// Bombs and explosions are left alone by a blast: no chain reactions.
constexpr KindRules KIND_RULES[OBJECT_KINDS] = {
    {KindMonster, StepMonster, BlastHitsBody},
    {KindBomb, StepBomb, nullptr},
    {KindCorpse, StepFalling, BlastHitsBody},
    {KindTree, nullptr, BlastFellsTree},
    {KindLeaves, nullptr, nullptr},
    {KindExplosion, StepExplosionIn, nullptr},
    {KindLooseLeaves, StepFalling, nullptr},
    {KindMushroom, StepFalling, nullptr},
    {KindThuja, StepFalling, nullptr},
};
// Callers use the kind itself as the index, so the rows must stand in the order of the kinds.
static_assert(HasRowPerKind(KIND_RULES));

// A step on a kind that stands still would never run, and a stepping kind without one would make
// the update call a null pointer.
static constexpr bool StepsAsTheWorldIndexes()
{
    for (const KindRules& rules : KIND_RULES)
        if ((rules.step != nullptr) != KindSteps(rules.kind))
            return false;
    return true;
}
static_assert(StepsAsTheWorldIndexes(), "a kind the world steps needs a step, one that stands still none");
