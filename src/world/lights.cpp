#include "world/lights.h"

// Lies beyond the y = 0 edge of the world, high up, reaching most of it.
static const Vec4 GLOBAL_LIGHT_POSITION = {0.0f, -2048.0f, 1000.0f, 0.0f};
constexpr float GLOBAL_LIGHT_RADIUS_SQ = 16777216.0f;

// The list is sized for the global light and every explosion that can be
// alive at once; should it ever be full, the newest light is the one lost.
void AddLight(LightTable& table, Vec4 position, float radiusSq, float intensity, float life)
{
    if (table.count >= MAX_LIGHTS)
        return;
    table.lights[table.count++] = Light{position, radiusSq, intensity, life};
}

void AgeLights(LightTable& table, float dt)
{
    const float step = dt * 0.2f;
    int32_t i = 0;
    while (i < table.count) {
        Light& light = table.lights[i];
        light.life = light.life - step;
        if (light.life > 0)
            i++;
        else  // the last light moves here and is aged in its new slot
            light = table.lights[--table.count];
    }
}

void AddGlobalLight(LightTable& table)
{
    AddLight(table, GLOBAL_LIGHT_POSITION, GLOBAL_LIGHT_RADIUS_SQ, 1.0f, 0.0f);
}
