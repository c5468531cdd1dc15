#pragma once

#include <cmath>

#include "core/rounded_trig.h"
#include "core/vec4.h"

constexpr float NORMALIZE_EPSILON = 1e-7f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
constexpr float TWO_PI = 6.2831855f;
constexpr float INV_TWO_PI = 0.15915494f;

inline float Length3(Vec4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Divides by the length plus a little, so a zero vector stays zero.
inline Vec4 Normalized3(Vec4 v)
{
    float length = Length3(v) + NORMALIZE_EPSILON;
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

// The unit direction an angle faces: 0 looks along +y, growing turns left.
inline Vec4 HeadingVector(float angle)
{
    const SineCosine turn = RoundedSinCos(angle);
    return Normalized3({-turn.sin, turn.cos, 0.0f, 0.0f});
}
