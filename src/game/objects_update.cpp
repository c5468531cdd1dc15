#include "game/objects_update.h"

#include "core/player.h"
#include "game/object_kinds.h"
#include "sound/sound.h"

// True at program start, so a first update with nobody near says so.
bool nearMonsterFlag = true;

void UpdateWorldObjects()
{
    bool near = false;
    // The count is read anew each time: steps remove objects.
    for (int32_t i = 0; i < ObjectCount;) {
        const ObjectKind kind = WorldObjects[i].kind;
        if (!IsObjectKind(kind) || KIND_RULES[kind].step(i, &near))
            i++;
    }
    if (!near && nearMonsterFlag)
        PlaySoundAt(NoMonstersSound, Player.position);
    nearMonsterFlag = near;
}
