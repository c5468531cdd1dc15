#pragma once

#include "core/vec4.h"

// The game's point lights: appended at the count, and aged each frame.
void AddLight(Vec4 position, float radius_sq, float intensity, float life);
void AgeLights(float dt);
