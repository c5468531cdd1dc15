#pragma once

#include <cstdint>

#include "core/vec4.h"

struct PlayerRecord {
    Vec4 position;       // the eye point; the figure stands 3.0 ahead of it
    float yaw;           // radians; forward is (-sin yaw, cos yaw, 0)
    int32_t hp;          // health; the game is lost at 0 or below
    int32_t frags;       // monsters killed in this game
    float move_heading;  // angle of the last movement, turns the figure
    float figure_time;   // animation clock of the figure
    int32_t throwing;    // 1 while the throw animation plays
};
