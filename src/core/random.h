#pragma once

#include <cstdint>

// The game's only source of randomness: the classic linear congruential
// generator with the C library's range 0..32767, so that one seed gives the
// same game on every platform.
constexpr int RAND_LIMIT = 32767;

void SeedRand(uint32_t seed);
uint32_t RandSeed();  // the seed given last
int Rand();
