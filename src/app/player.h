#pragma once

#include <cstdint>

#include "app/vec4.h"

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

// Frame clock: milliseconds from PlatformTime, and dt in units of 100 ms.
extern uint32_t frameTimePrev;
extern uint32_t frameTimeNow;
extern float dt;

// The frame delta of the game's scale; the unsigned difference survives a
// wrap of the millisecond counter.
inline float FrameDelta(uint32_t now, uint32_t prev, float scale)
{
    return (float)(uint32_t)(now - prev) * scale;
}
