/*
 * Rounds the magnitude to float, then restores the sign; the midpoints to the neighbouring floats
 * show whether an error within bound could change the result.
 */
#include "core/float_rounding.h"

#include <cstdint>

#include "core/bit_cast.h"

namespace {

float Neighbour(float f, int step)
{
    // Stepping the bits moves away from zero for +1 only while f is non-negative.
    return BitCast<float>(BitCast<uint32_t>(f) + (uint32_t)step);
}

// The midpoints between floats are doubles exactly, and v.hi lies within a
// factor 2 of them, so hi - midpoint is exact.
bool RoundsMagnitude(DoubleDouble v, double bound, float* out)
{
    const float f = (float)v.hi;
    *out = f;
    const float up = Neighbour(f, 1);
    const double aboveUp = (v.hi - 0.5 * ((double)f + (double)up)) + v.lo;
    if (aboveUp > -bound) {
        // The cast saw only hi: for hi = 1 + 2^-24 it ties to 1, and a positive lo makes up the
        // nearest.
        if (aboveUp > 0.0)
            *out = up;
        return aboveUp > bound;
    }
    // Zero has no smaller magnitude to step down to; its bits minus 1 would be a NaN.
    if (f == 0.0f)
        return true;
    const float down = Neighbour(f, -1);
    const double aboveDown = (v.hi - 0.5 * ((double)f + (double)down)) + v.lo;
    if (aboveDown < bound) {
        if (aboveDown < 0.0)
            *out = down;
        return aboveDown < -bound;
    }
    return true;
}

}  // namespace

bool RoundsToFloat(DoubleDouble v, double bound, float* out)
{
    const bool negative = v.hi < 0.0;
    const bool sure = RoundsMagnitude(negative ? -v : v, bound, out);
    if (negative)
        *out = -*out;
    return sure;
}
