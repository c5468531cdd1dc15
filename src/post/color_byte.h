#pragma once

#include <cstdint>

// A brightened colour value as a byte: truncated, capped at 255 (also when
// it is not a number) and held at 0 when a negative factor pushed it below.
// Clamped as a float first, so that loops of it become packed minimum,
// maximum and conversion instructions.
inline uint8_t ClampToByte(float value)
{
    const float capped = value < 255.0f ? value : 255.0f;
    const float held = capped < 0.0f ? 0.0f : capped;
    return (uint8_t)(int32_t)held;
}

// A sum of colour bytes, capped at 255.
inline uint8_t CapByte(int32_t value)
{
    return value >= 255 ? 255 : (uint8_t)value;
}
