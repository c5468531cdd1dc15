#include "game/objects_update.h"

#include "core/player.h"
#include "game/bombs.h"
#include "game/falling.h"
#include "game/monsters.h"
#include "sound/sound.h"

// True at program start, so a first update with nobody near says so.
bool nearMonsterFlag = true;

// Steps the object in slot index; false when the slot now holds another
// object that must be stepped too.
static bool StepObject(int32_t index, bool* near)
{
    WorldObject* object = &WorldObjects[index];
    switch (object->kind) {
    case KindMonster:
        if (UpdateMonster(object))
            *near = true;
        break;
    case KindLooseLeaves:
    case KindMushroom:
    case KindThuja:
    case KindCorpse:
        UpdateFalling(object);
        break;
    case KindExplosion:
        return !StepExplosion(index);
    case KindBomb:
        UpdateBomb(object);
        break;
    case KindTree:
    case KindLeaves:
        break;
    }
    return true;
}

void UpdateWorldObjects()
{
    bool near = false;
    // The count is read anew each time: steps remove objects.
    for (int32_t i = 0; i < ObjectCount;) {
        if (StepObject(i, &near))
            i++;
    }
    if (!near && nearMonsterFlag)
        PlaySoundAt(NoMonstersSound, Player.position);
    nearMonsterFlag = near;
}
