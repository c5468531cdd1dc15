#pragma once

#include <cstdint>

// The game's only source of randomness: the classic linear congruential
// generator with the C library's range 0..32767, so that one seed gives the
// same game on every platform. The game's draws come in a fixed order from
// the world's one state.
constexpr int RAND_LIMIT = 32767;

struct RandomState {
    uint32_t state = 1;
    uint32_t seed = 1;  // the seed given last
};

void SeedRand(RandomState& random, uint32_t seed);
int Rand(RandomState& random);
