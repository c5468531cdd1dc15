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

struct LightTable {
    Light lights[MAX_LIGHTS];
    int32_t count;
};

// The point lights: the global light of each frame and the explosions'.
extern LightTable LightList;

void AddLight(Vec4 position, float radius_sq, float intensity, float life);
void AgeLights(float dt);
