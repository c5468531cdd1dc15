#include "game/object_kinds.h"

#include "game/bombs.h"
#include "game/detonate.h"
#include "game/falling.h"
#include "game/monsters.h"

static bool StepMonster(int32_t index, bool* near)
{
    if (UpdateMonster(&WorldObjects[index]))
        *near = true;
    return true;
}

static bool StepBomb(int32_t index, bool*)
{
    UpdateBomb(&WorldObjects[index]);
    return true;
}

static bool StepFalling(int32_t index, bool*)
{
    UpdateFalling(&WorldObjects[index]);
    return true;
}

static bool StepExplosionIn(int32_t index, bool*)
{
    return !StepExplosion(index);
}

static bool StandStill(int32_t, bool*)
{
    return true;
}

// Bombs and explosions are left alone by a blast: no chain reactions.
const KindRules KIND_RULES[OBJECT_KINDS] = {
    {StepMonster, BlastHitsBody},    // KindMonster
    {StepBomb, nullptr},             // KindBomb
    {StepFalling, BlastHitsBody},    // KindCorpse
    {StandStill, BlastFellsTree},    // KindTree
    {StandStill, nullptr},           // KindLeaves
    {StepExplosionIn, nullptr},      // KindExplosion
    {StepFalling, nullptr},          // KindLooseLeaves
    {StepFalling, nullptr},          // KindMushroom
    {StepFalling, nullptr},          // KindThuja
};
