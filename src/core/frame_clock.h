#pragma once

#include <cstdint>

// Milliseconds from PlatformTime at the previous and the current frame, and
// dt, the frame delta in units of 100 ms.
extern uint32_t frameTimePrev;
extern uint32_t frameTimeNow;
extern float dt;

// The frame delta of the game's scale; the unsigned difference survives a
// wrap of the millisecond counter.
inline float FrameDelta(uint32_t now, uint32_t prev, float scale)
{
    return (float)(uint32_t)(now - prev) * scale;
}
