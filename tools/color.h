#pragma once

#include <algorithm>
#include <cstdint>

// A colour as the generator paints it: red, green, blue from 0 to 1, the
// same display scale as the bytes written to the pictures.
struct Rgb {
    float r, g, b;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

inline Rgb RgbFromBytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

inline uint8_t ToByte(float v) { return (uint8_t)(Clamp01(v) * 255.0f + 0.5f); }
