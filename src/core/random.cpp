/*
 * Draws numbers by stepping one shared state that wraps at 32 bits; RandSeed still returns the
 * seed after draws.
 */
#include "core/random.h"

static uint32_t randState = 1;
static uint32_t randSeed = 1;

void SeedRand(uint32_t seed)
{
    randState = seed;
    randSeed = seed;
}

uint32_t RandSeed()
{
    return randSeed;
}

int Rand()
{
    randState = randState * 214013u + 2531011u;
    // From state 1 the next state is 2745024, which gives 41.
    return (int)((randState >> 16) & RAND_LIMIT);
}
