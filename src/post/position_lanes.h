#pragma once

#include "frame/frame.h"
#include "post/post_kernel.h"

#ifdef POST_X86

// The heights (z) of eight positions in order, one to a lane.
__attribute__((target("avx2"))) inline __m256 HeightsOfEight(const Vec4* position)
{
    const float* p = &position[0].x;
    const __m256 z0213 = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), 0xAA);
    const __m256 z4657 = _mm256_shuffle_ps(_mm256_loadu_ps(p + 16), _mm256_loadu_ps(p + 24), 0xAA);
    const __m256 z02461357 = _mm256_shuffle_ps(z0213, z4657, 0x88);
    return _mm256_permutevar8x32_ps(z02461357, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

#endif
