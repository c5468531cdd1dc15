#include "world/lights.h"

LightTable LightList;

// The list is sized for the global light and every explosion that can be
// alive at once; should it ever be full, the newest light is the one lost.
void AddLight(Vec4 position, float radius_sq, float intensity, float life)
{
    if (LightList.count >= MAX_LIGHTS)
        return;
    LightList.lights[LightList.count++] = Light{position, radius_sq, intensity, life};
}

void AgeLights(float dt)
{
    const float step = dt * 0.2f;
    int32_t i = 0;
    while (i < LightList.count) {
        Light& light = LightList.lights[i];
        light.life = light.life - step;
        if (light.life > 0)
            i++;
        else  // the last light moves here and is aged in its new slot
            light = LightList.lights[--LightList.count];
    }
}
