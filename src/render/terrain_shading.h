#pragma once

// What the terrain march draws into a pixel it reaches: the blend of two
// samples' colours and positions and the sample's normal. Two versions, of
// the same operations in the same order: plain floats, and SSE2 with the
// channels and coordinates of one pixel side by side.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/vec4.h"
#include "frame/frame.h"
#include "render/terrain_projection.h"
#include "world/terrain.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define TERRAIN_SHADING_SSE2 1
#include <emmintrin.h>
#endif

// One projected sample of a column.
struct Sample {
    float px, py, h, yproj;
};

struct ScalarShading {
    struct Tint {
        float blue, green, red;
    };

    static Tint Black() { return {0.0f, 0.0f, 0.0f}; }

    // Bit c set where column c's row (truncated toward zero) reaches next[c].
    static uint32_t Reaching(const float* yproj, const int32_t* next)
    {
        uint32_t lanes = 0;
        for (int32_t c = 0; c < GROUP_COLUMNS; c++)
            lanes |= (uint32_t)((int32_t)yproj[c] >= next[c]) << c;
        return lanes;
    }

    static Tint TintAt(const World& world, const BilinearTaps& t)
    {
        const TerrainColor color = ColorAtTaps(world, t);
        return {(float)color.blue, (float)color.green, (float)color.red};
    }

    using Normal = Vec4;

    static Vec4 NormalAt(const World& world, const BilinearTaps& t) { return NormalAtTaps(world, t); }

    // Rows just below the previous sample's projection blend past it; the
    // result saturates instead of wrapping round the byte.
    static uint8_t BlendByte(float current, float previous, float a, float b)
    {
        const float v = current * a + previous * b;
        if (!(v > 0.0f))
            return 0;
        return v < 255.0f ? (uint8_t)(int32_t)v : (uint8_t)255;
    }

    static void Draw(Frame& frame, size_t p, Tint current, Tint previous, Vec4 normal, const Sample& at,
                     const Sample& before, float a, float b)
    {
        frame.NormalBuffer[p] = normal;
        Pixel& pixel = frame.ScenePixels[p];
        pixel.blue = BlendByte(current.blue, previous.blue, a, b);
        pixel.green = BlendByte(current.green, previous.green, a, b);
        pixel.red = BlendByte(current.red, previous.red, a, b);
        Vec4& position = frame.PositionBuffer[p];
        position.x = at.px * a + before.px * b;
        position.y = at.py * a + before.py * b;
        position.z = at.h * a + before.h * b;
    }
};

#if defined(TERRAIN_SHADING_SSE2)

struct Sse2Shading {
    using Tint = __m128;  // blue, green, red and a lane that no pixel keeps

    static __m128 Weighted(const BilinearTaps& t, __m128 c00, __m128 c01, __m128 c11, __m128 c10)
    {
        __m128 sum = _mm_mul_ps(_mm_set1_ps(t.w00), c00);
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.w01), c01));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.w11), c11));
        return _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.w10), c10));
    }

    static __m128 BytesAsFloats(Texel texel)
    {
        uint32_t bits;
        std::memcpy(&bits, &texel, sizeof bits);
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128((int32_t)bits);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    }

    // Capped to 0..255 by the two saturating packs, in the low bytes.
    static __m128i CappedBytes(__m128i ints)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(_mm_packs_epi32(ints, zero), zero);
    }

    static Tint Black() { return _mm_setzero_ps(); }

    static uint32_t Reaching(const float* yproj, const int32_t* next)
    {
        const __m128i one = _mm_set1_epi32(1);
        uint32_t lanes = 0;
        for (int32_t c = 0; c < GROUP_COLUMNS; c += 4) {
            const __m128i rows = _mm_cvttps_epi32(_mm_loadu_ps(yproj + c));
            const __m128i below = _mm_sub_epi32(_mm_loadu_si128((const __m128i*)(next + c)), one);
            lanes |= (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(rows, below))) << c;
        }
        return lanes;
    }

    static Tint TintAt(const World& world, const BilinearTaps& t)
    {
        const Texel* map = world.TerrainMap;
        const __m128 sum = Weighted(t, BytesAsFloats(map[t.i00]), BytesAsFloats(map[t.i01]), BytesAsFloats(map[t.i11]),
                                    BytesAsFloats(map[t.i10]));
        const __m128i zero = _mm_setzero_si128();
        const __m128i capped = CappedBytes(_mm_cvttps_epi32(sum));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(capped, zero), zero));
    }

    using Normal = __m128;  // x, y, z and a w of 0

    static __m128 NormalAt(const World& world, const BilinearTaps& t)
    {
        const Vec4* map = world.NormalMap;
        const __m128 n = Weighted(t, _mm_loadu_ps(&map[t.i00].x), _mm_loadu_ps(&map[t.i01].x),
                                  _mm_loadu_ps(&map[t.i11].x), _mm_loadu_ps(&map[t.i10].x));
        alignas(16) Vec4 sum;
        _mm_store_ps(&sum.x, n);
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z) + NORMALIZE_EPSILON;
        const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
        return _mm_and_ps(_mm_div_ps(n, _mm_set1_ps(length)), xyz);
    }

    // Positive, below 255, or NaN (which the truncation makes 0) once
    // capped at 255: the scalar tests in one minimum.
    static void Draw(Frame& frame, size_t p, Tint current, Tint previous, __m128 normal, const Sample& at,
                     const Sample& before, float a, float b)
    {
        _mm_storeu_ps(&frame.NormalBuffer[p].x, normal);
        const __m128 va = _mm_set1_ps(a), vb = _mm_set1_ps(b);
        const __m128 v = _mm_add_ps(_mm_mul_ps(current, va), _mm_mul_ps(previous, vb));
        const __m128i bytes = CappedBytes(_mm_cvttps_epi32(_mm_min_ps(_mm_set1_ps(255.0f), v)));
        const uint32_t blended = (uint32_t)_mm_cvtsi128_si32(bytes);
        uint32_t pixel;
        std::memcpy(&pixel, &frame.ScenePixels[p], sizeof pixel);
        pixel = (pixel & SPARE_BYTE) | (blended & ~SPARE_BYTE);
        std::memcpy(&frame.ScenePixels[p], &pixel, sizeof pixel);
        const __m128 position = _mm_add_ps(_mm_mul_ps(_mm_setr_ps(at.px, at.py, at.h, 0.0f), va),
                                           _mm_mul_ps(_mm_setr_ps(before.px, before.py, before.h, 0.0f), vb));
        Vec4& stored = frame.PositionBuffer[p];
        _mm_storel_pi((__m64*)&stored.x, position);
        _mm_store_ss(&stored.z, _mm_movehl_ps(position, position));
    }

    static constexpr uint32_t SPARE_BYTE = 0xff000000u;  // little-endian: the pixel's fourth byte
};

#endif
