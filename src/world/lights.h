#pragma once

#include <cstdint>

#include "core/vec4.h"

constexpr int MAX_LIGHTS = 100;

struct Light {
    Vec4 position;
    float radius_sq;  // lights only points nearer than its square root
    float intensity;  // times the cosine of the angle to the normal
    float life;       // runs down by dt / 5 a frame; the light goes at 0
};

// The global light of each frame and the explosions' lights.
struct LightTable {
    Light lights[MAX_LIGHTS];
    int32_t count;
};

// The game's point lights: appended at the count, and aged each frame.
void AddLight(LightTable& table, Vec4 position, float radiusSq, float intensity, float life);
void AgeLights(LightTable& table, float dt);

// The light of the sky, added before each frame is lit; its life of 0 lets
// the next AgeLights remove it.
void AddGlobalLight(LightTable& table);
