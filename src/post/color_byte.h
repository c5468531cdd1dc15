#pragma once

#include <cstdint>

// A brightened colour value as a byte: truncated, capped at 255 (also when
// it is not a number) and held at 0 when a negative factor pushed it below.
inline uint8_t ClampToByte(float value)
{
    if (!(value < 255.0f))
        return 255;
    if (value < 0.0f)
        return 0;
    return (uint8_t)(int32_t)value;
}

// A sum of colour bytes, capped at 255.
inline uint8_t CapByte(int32_t value)
{
    return value >= 255 ? 255 : (uint8_t)value;
}
