#pragma once

#include <cstdint>

#include "core/double_double.h"

// pi, pi/2 and pi/4 to about 107 bits.
constexpr DoubleDouble PI_DD = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DoubleDouble HALF_PI_DD = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DoubleDouble QUARTER_PI_DD = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};

// x = quarterTurns * pi/2 + r with |r| <= pi/4 (a hair more at the
// boundary), r to about 102 bits relative, for any finite float x >= pi/4.
struct ReducedAngle {
    uint32_t quarter_turns;  // modulo 4
    DoubleDouble r;
};

ReducedAngle ReduceAngle(float x);

// The same for pi/4 < x < SHORT_REDUCTION_LIMIT from two pieces of pi/2,
// for the double evaluations: r.hi lies within 2^-53 and a hair relative
// of r, and r.lo is 0.
constexpr float SHORT_REDUCTION_LIMIT = 64.0f;
ReducedAngle ShortReduceAngle(float x);

// The bits of 2/pi after the binary point, most significant first.
constexpr int TWO_OVER_PI_WORDS = 6;
extern const uint64_t TWO_OVER_PI_BITS[TWO_OVER_PI_WORDS];
