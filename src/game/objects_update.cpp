#include "game/objects_update.h"

#include "game/object_kinds.h"
#include "game/player_control.h"
#include "sound/sound.h"

bool UpdateWorldObjects(World& world, GameAudio& audio, float dt)
{
    UpdatePass pass = {audio, PointAhead(world.player), dt, false, false};
    // Slot order, as a walk over the whole table would go; a step that
    // leaves another object in its slot has that one stepped too.
    for (int32_t i = NextSteppingObject(world, 0); i < world.ObjectCount;) {
        if (KIND_RULES[world.WorldObjects[i].kind].step(world, i, &pass))
            i++;
        i = NextSteppingObject(world, i);
    }
    if (!pass.near && world.near_monster)
        PlaySoundAt(audio, audio.no_monsters, world.player.position);
    world.near_monster = pass.near;
    return pass.bitten;
}
