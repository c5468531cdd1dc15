#pragma once

#include <cstdint>

#include "core/vec4.h"

struct PlayerRecord {
    Vec4 position;       // the eye point; the figure stands 3.0 ahead of it
    float yaw;           // radians; forward is (-sin yaw, cos yaw, 0)
    int32_t hp;
    int32_t frags;
    float move_heading;  // angle of the last movement, turns the figure
    float figure_time;   // animation clock of the figure
    int32_t throwing;    // 1 while the throw animation plays
};

extern PlayerRecord Player;

// The red flash of a bite, in units of dt: set by the bite, run down by the
// post-processing chain, which flushes the picture red while it is above 0.
extern float DamageFlashTimer;
