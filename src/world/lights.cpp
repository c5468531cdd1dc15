#include "core/game_state.h"
#include "world/lights.h"

#include "core/game_state.h"

// The list is sized for the global light and every explosion that can be
// alive at once; should it ever be full, the newest light is the one lost.
void AddLight(Vec4 position, float radius_sq, float intensity, float life)
{
    if (Game.lights.count >= MAX_LIGHTS)
        return;
    Game.lights.lights[Game.lights.count++] = Light{position, radius_sq, intensity, life};
}

void AgeLights(float dt)
{
    const float step = dt * 0.2f;
    int32_t i = 0;
    while (i < Game.lights.count) {
        Light& light = Game.lights.lights[i];
        light.life = light.life - step;
        if (light.life > 0)
            i++;
        else  // the last light moves here and is aged in its new slot
            light = Game.lights.lights[--Game.lights.count];
    }
}
