#include "game/objects_update.h"

#include "core/game_state.h"
#include "game/object_kinds.h"
#include "sound/sound.h"

void UpdateWorldObjects()
{
    bool near = false;
    // The count is read anew each time: steps remove objects.
    for (int32_t i = 0; i < ObjectCount;) {
        const ObjectKind kind = WorldObjects[i].kind;
        if (!IsObjectKind(kind) || KIND_RULES[kind].step(i, &near))
            i++;
    }
    if (!near && Game.near_monster)
        PlaySoundAt(NoMonstersSound, Game.player.position);
    Game.near_monster = near;
}
