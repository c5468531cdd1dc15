/*
 * Turns integers into repeatable random values: one hash supplies both the starting states of the
 * generators and the gradients of the lattice noise. A generator keeps its state in the caller's
 * Rng, while the noise functions keep none and give the same value for the same arguments. The
 * gradient table is filled during static initialisation, so noise must not be asked for before
 * that.
 */
#include "noise.h"

#include <cmath>

uint32_t Hash3(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

Rng MakeRng(uint32_t seed, uint32_t stream)
{
    return {(uint64_t)Hash3(seed, stream, 1) << 32 | Hash3(seed, stream, 2)};
}

uint32_t NextU32(Rng& rng)
{
    // splitmix64
    uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (uint32_t)((z ^ (z >> 31)) >> 32);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is never
// reached.
float Uniform(Rng& rng) { return (NextU32(rng) >> 8) * (1.0f / 16777216.0f); }

float Uniform(Rng& rng, float low, float high) { return low + (high - low) * Uniform(rng); }

// 256 directions round the circle, picked by the lattice point's hash.
struct GradientTable {
    float x[256], y[256];
    GradientTable()
    {
        for (int i = 0; i < 256; i++) {
            x[i] = std::cos(i * (6.2831853f / 256.0f));
            y[i] = std::sin(i * (6.2831853f / 256.0f));
        }
    }
};

static const GradientTable GRADIENTS;

static float Gradient(int ix, int iy, float dx, float dy, uint32_t seed)
{
    const uint32_t i = Hash3((uint32_t)ix, (uint32_t)iy, seed) >> 24;
    return GRADIENTS.x[i] * dx + GRADIENTS.y[i] * dy;
}

static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// The remainder keeps the sign in C++: -1 with period 8 gives -1, then 7, then 7. The period must
// be above zero.
static int Wrap(int i, int period) { return ((i % period) + period) % period; }

float PeriodicNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = Wrap((int)fx, period), y0 = Wrap((int)fy, period);
    // The far corners wrap as well: with period 4, x = 3.5 lies between columns 3 and 0, so
    // opposite edges share their gradients.
    const int x1 = Wrap(x0 + 1, period), y1 = Wrap(y0 + 1, period);
    const float dx = x - fx, dy = y - fy;
    const float n00 = Gradient(x0, y0, dx, dy, seed);
    const float n10 = Gradient(x1, y0, dx - 1.0f, dy, seed);
    const float n01 = Gradient(x0, y1, dx, dy - 1.0f, seed);
    const float n11 = Gradient(x1, y1, dx - 1.0f, dy - 1.0f, seed);
    const float u = Fade(dx), v = Fade(dy);
    const float top = n00 + (n10 - n00) * u, bottom = n01 + (n11 - n01) * u;
    return 1.41f * (top + (bottom - top) * v);
}

float PeriodicFbm(float x, float y, int period, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; o++) {
        sum += amplitude * PeriodicNoise(x, y, period, seed + (uint32_t)o * 1013u);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // Coordinates and period double together, so each octave still repeats over the caller's
        // original period.
        period *= 2;
    }
    return sum / norm;
}
