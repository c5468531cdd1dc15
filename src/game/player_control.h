#pragma once

#include <cstdint>

#include "core/vec4.h"

extern int32_t screenCentreX;
extern int32_t screenCentreY;

Vec4 ForwardVector();
Vec4 LeftVector();
Vec4 PointAhead();

// A pass of player input comes in two halves, so that the start menu,
// which Escape asks for, can open between them: the menu resets dt, and
// the walk of the pass is taken before it, at the frame's own dt.
struct PlayerInput {
    int32_t mouse_turn;  // pixels right of the desktop's centre
    Vec4 forward_step;   // a walk forward at this frame's dt
    Vec4 left_step;      // a step to the left at this frame's dt
    bool menu_asked;     // Escape
};

// Reads the mouse (the cursor goes back to the centre) and Escape.
PlayerInput ReadPlayerInput(float dt);
// Walks, turns and throws by the keys held.
void ApplyPlayerInput(const PlayerInput& input, float dt);
