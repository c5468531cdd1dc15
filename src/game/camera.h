/*
 * Declares the throw cooldown, movement damping, screen centre, direction vectors and input
 * update.
 */
#pragma once

#include <cstdint>

#include "app/vec4.h"

extern float throwCooldown;
extern float moveDamping;
extern int32_t screenCentreX;
extern int32_t screenCentreY;

Vec4 ForwardVector();
Vec4 LeftVector();
Vec4 PointAhead();

void UpdatePlayerInput();
