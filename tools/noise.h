#pragma once

#include <cstdint>

uint32_t Hash3(uint32_t a, uint32_t b, uint32_t c);

// A small generator of its own per picture or sound, so that the data set
// stays the same whatever order the threads run in.
struct Rng {
    uint64_t state;
};

Rng MakeRng(uint32_t seed, uint32_t stream);
uint32_t NextU32(Rng& rng);
float Uniform(Rng& rng);                      // 0 .. 1
float Uniform(Rng& rng, float low, float high);

// Gradient noise, about -1 .. 1, repeating every `period` units in x and y.
float PeriodicNoise(float x, float y, int period, uint32_t seed);

// Sum of `octaves` layers of PeriodicNoise, each twice as fine and `gain` as
// strong as the one before; repeats every `period` units. About -1 .. 1.
float PeriodicFbm(float x, float y, int period, int octaves, float gain, uint32_t seed);
