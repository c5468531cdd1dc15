#pragma once

// sin, cos and atan2 of floats rounded once to the nearest float, the same
// bits from every compiler and C library: the game's state and frames use
// these, never the C library's, whose last bit differs between platforms.
struct SineCosine {
    float sin;
    float cos;
};

float RoundedSin(float x);
float RoundedCos(float x);
SineCosine RoundedSinCos(float x);
float RoundedAtan2(float y, float x);

// The two evaluations behind them, for checking one against the other: in
// double, and in double-double when the first leaves the rounding in doubt.
enum class TrigEvaluation { Fast, Exact };
struct TrigRounding {
    float value;
    bool sure;  // every value within the evaluation's error bound rounds to it
};

TrigRounding RoundedSinOrCosBy(float x, bool cosine, TrigEvaluation evaluation);
TrigRounding RoundedAtan2By(float y, float x, TrigEvaluation evaluation);
