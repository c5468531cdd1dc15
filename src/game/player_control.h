#pragma once

#include <cstdint>

#include "core/player.h"
#include "core/vec4.h"
#include "world/world.h"

// The player control's own state, kept from game to game, in units of dt:
// until the next throw, and the damping of a walk that starts, which builds
// up while walking.
struct PlayerControl {
    float throw_cooldown = 0.0f;
    float move_damping = 0.0f;
};

Vec4 ForwardVector(const PlayerRecord& player);
Vec4 LeftVector(const PlayerRecord& player);
// Where the figure stands, ahead of the eye.
Vec4 PointAhead(const PlayerRecord& player);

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
PlayerInput ReadPlayerInput(const World& world, float dt);
// Walks, turns and throws by the keys held.
void ApplyPlayerInput(World& world, PlayerControl& control, const PlayerInput& input, float dt);
