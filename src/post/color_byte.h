#pragma once

#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "post/post_kernel.h"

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

#ifdef __SSE2__

// ClampToByte in each lane, as a 32-bit integer: the minimum gives 255
// also for a value that is not a number.
inline __m128i ClampToByteLanes(__m128 value)
{
    return _mm_cvttps_epi32(_mm_max_ps(_mm_setzero_ps(), _mm_min_ps(value, _mm_set1_ps(255.0f))));
}

#endif

#ifdef POST_X86

// ClampToByteLanes in eight lanes.
__attribute__((target("avx2"))) inline __m256i ClampToByteLanesAvx2(__m256 value)
{
    return _mm256_cvttps_epi32(_mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(value, _mm256_set1_ps(255.0f))));
}

#endif

// A sum of colour bytes, capped at 255.
inline uint8_t CapByte(int32_t value)
{
    return value >= 255 ? 255 : (uint8_t)value;
}
