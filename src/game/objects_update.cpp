#include "game/objects_update.h"

#include "core/game_state.h"
#include "game/object_kinds.h"
#include "game/player_control.h"
#include "sound/sound.h"

void UpdateWorldObjects(GameAudio& audio)
{
    UpdatePass pass = {audio, PointAhead(), false};
    // Slot order, as a walk over the whole table would go; a step that
    // leaves another object in its slot has that one stepped too.
    for (int32_t i = NextSteppingObject(0); i < ObjectCount;) {
        if (KIND_RULES[WorldObjects[i].kind].step(i, &pass))
            i++;
        i = NextSteppingObject(i);
    }
    if (!pass.near && Game.near_monster)
        PlaySoundAt(audio, audio.no_monsters, Game.player.position);
    Game.near_monster = pass.near;
}
