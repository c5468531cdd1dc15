#pragma once

#include <cstdint>

// The frame clock: milliseconds from PlatformTime at the previous and the
// current frame, and dt, the frame delta in units of 100 ms. The game
// cycle owns it; the start menu, which counts its own time in seconds,
// moves the readings on and restarts the clock on leaving, and never gives
// dt another unit.
struct FrameClock {
    uint32_t frameTimePrev = 0;
    uint32_t frameTimeNow = 0;
    float dt = 0.0f;
};

// The frame delta of the game's scale; the unsigned difference survives a
// wrap of the millisecond counter.
inline float FrameDelta(uint32_t now, uint32_t prev, float scale)
{
    return (float)(uint32_t)(now - prev) * scale;
}
