#pragma once

#include <cstdint>

#include "app/vec4.h"

constexpr int MAX_LIGHTS = 100;

struct Light {
    Vec4 position;
    float radius_sq;
    float intensity;
    float life;  // in units of dt
};

struct LightTable {
    Light lights[MAX_LIGHTS];
    int32_t count;
};

extern LightTable LightList;

void AddLight(Vec4 position, float radius_sq, float intensity, float life);
void AgeLights(float dt);
void ApplyLighting();
