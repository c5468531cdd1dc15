/*
 * Arithmetic on three-float vectors passed and returned by value, from which Rotate is composed.
 */
#pragma once

#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// The tiny term turns a zero vector into zero instead of NaN.
inline Vec3 Normalize(Vec3 a) { return a * (1.0f / (Length(a) + 1e-12f)); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Rotation of v by `angle` radians about the unit axis (right-handed).
inline Vec3 Rotate(Vec3 v, Vec3 axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // The part of v along the axis is kept while the rest turns: a quarter turn about z takes (1,
    // 0, 0) to (0, 1, 0).
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}
