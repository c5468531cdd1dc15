/*
 * Steps a state modulo 2^32 and returns its bits 16 to 30.
 */
#include "core/random.h"

void SeedRand(RandomState& random, uint32_t seed)
{
    random.state = seed;
    random.seed = seed;
}

int Rand(RandomState& random)
{
    // From state 1: 2745024, whose draw is 41.
    random.state = random.state * 214013u + 2531011u;
    return (int)((random.state >> 16) & RAND_LIMIT);
}
