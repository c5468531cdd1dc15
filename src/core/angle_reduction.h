#pragma once

#include <cstdint>

#include "core/double_double.h"

// x = quarterTurns * pi/2 + r with |r| <= pi/4 (a hair more at the
// boundary), r to about 102 bits relative, for any finite float x >= pi/4.
struct ReducedAngle {
    uint32_t quarterTurns;  // modulo 4
    DoubleDouble r;
};

ReducedAngle ReduceAngle(float x);

// The bits of 2/pi after the binary point, most significant first.
constexpr int TWO_OVER_PI_WORDS = 6;
extern const uint64_t TWO_OVER_PI_BITS[TWO_OVER_PI_WORDS];
