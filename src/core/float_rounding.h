#pragma once

#include "core/double_double.h"

// v rounded to the nearest float when every value within bound (absolute)
// of v rounds to the same float; otherwise false, and *out the float nearest
// to v itself.
bool RoundsToFloat(DoubleDouble v, double bound, float* out);
