#include "core/rounded_trig.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/angle_reduction.h"
#include "core/float_rounding.h"

// Each function first evaluates in double; only when that leaves the
// rounding in doubt, about once in three million calls, it evaluates again
// in double-double. The relative error bounds, by TrigEvaluation:
// - fast sin, cos: the reduced angle carries 2^-53 and a hair (its rounding),
//   which sin and cos pass on at most whole (|r cot r|, |r tan r| <= 1); the
//   series' truncation 2^-60; its evaluation some 4 roundings on a part
//   below 0.31 of the result, the last addition one: below 2^-50 in all.
// - fast atan2: the ratio 2^-53; the table's atan c 2 (its rounding, on at
//   most twice the result); the step u 3 roundings and its series 1, on at
//   most the result; the last addition 1; the turns by pi/2 and pi on
//   results >= pi/4 2 each: below 13 * 2^-53.
// - double-double: some 40 operations of 2^-104 each, and the truncations
//   below 2^-102: below 2^-98.
// Each bound used is 8 times the sum or more.
namespace {

constexpr double BOUND[] = {0x1p-46, 0x1p-90};
// The largest float below pi/4: smaller angles need no reduction.
constexpr float EIGHTH_TURN_BELOW = 0x1.921fb4p-1f;

// Taylor terms: up to r^29 / 29! leaves below 2^-102 of sin and cos for
// |r| <= pi/4; the double evaluation stops at r^19.
constexpr int TAYLOR_TERMS = 30;
constexpr int FAST_TAYLOR_TERMS = 20;
// atan u for u <= tan(pi/32) after three halvings: up to u^33 leaves below
// 2^-104. The double evaluation steps to |u| <= 1/128 instead, where up to
// u^9 leaves below 2^-70.
constexpr int ATAN_TERMS = 17;
constexpr int FAST_ATAN_TERMS = 5;
constexpr int ATAN_HALVINGS = 3;
constexpr int ATAN_STEPS = 64;

struct Coefficients {
    std::array<DoubleDouble, TAYLOR_TERMS> inverse_factorial;  // 1 / k!
    std::array<DoubleDouble, ATAN_TERMS> atan_term;            // (-1)^k / (2k + 1)
};

constexpr Coefficients MakeCoefficients()
{
    Coefficients c{};
    c.inverse_factorial[0] = {1.0, 0.0};
    for (int k = 1; k < TAYLOR_TERMS; k++)
        c.inverse_factorial[k] = c.inverse_factorial[k - 1] / DoubleDouble{(double)k, 0.0};
    for (int k = 0; k < ATAN_TERMS; k++)
        c.atan_term[k] = DoubleDouble{k % 2 == 0 ? 1.0 : -1.0, 0.0} / DoubleDouble{2.0 * k + 1.0, 0.0};
    return c;
}

// Made by the compiler, whose double arithmetic rounds as the machine's.
constexpr Coefficients TERMS = MakeCoefficients();

DoubleDouble Dd(double x) { return {x, 0.0}; }

// sum over k of (-1)^k z^k / (2k + first)!, for sin (first 1) and cos (0).
double FastSeries(double z, int first)
{
    const auto& f = TERMS.inverse_factorial;
    double sum = 0.0;
    for (int k = (FAST_TAYLOR_TERMS - 1 - first) / 2; k >= 1; k--)
        sum = (k % 2 == 0 ? f[2 * k + first].hi : -f[2 * k + first].hi) + z * sum;
    return sum;
}

DoubleDouble ExactSeries(DoubleDouble z, int first)
{
    const auto& f = TERMS.inverse_factorial;
    DoubleDouble sum = {0.0, 0.0};
    for (int k = (TAYLOR_TERMS - 1 - first) / 2; k >= 1; k--)
        sum = (k % 2 == 0 ? f[2 * k + first] : -f[2 * k + first]) + z * sum;
    return sum;
}

// sin r as r + r z S(z) and cos r as 1 + z C(z), z = r^2, both |z S|, |z C|
// below 0.31, so the rounding of the small part hardly counts.
DoubleDouble FastSinOrCos(DoubleDouble r, bool cosine)
{
    const double z = r.hi * r.hi;
    if (cosine)
        return Dd(1.0 + z * FastSeries(z, 0));
    return Dd(r.hi + r.hi * (z * FastSeries(z, 1)));
}

DoubleDouble ExactSinOrCos(DoubleDouble r, bool cosine)
{
    const DoubleDouble z = r * r;
    if (cosine)
        return Dd(1.0) + z * ExactSeries(z, 0);
    return r + r * (z * ExactSeries(z, 1));
}

ReducedAngle Reduced(float magnitude, TrigEvaluation evaluation)
{
    if (magnitude <= EIGHTH_TURN_BELOW)
        return {0, Dd(magnitude)};
    if (evaluation == TrigEvaluation::Fast && magnitude < SHORT_REDUCTION_LIMIT)
        return ShortReduceAngle(magnitude);
    return ReduceAngle(magnitude);
}

DoubleDouble SinOrCosOf(DoubleDouble r, bool cosine, TrigEvaluation evaluation)
{
    return evaluation == TrigEvaluation::Fast ? FastSinOrCos(r, cosine) : ExactSinOrCos(r, cosine);
}

// sin (or cos) of the reduced angle turned on by quarter turns, rounded.
TrigRounding SinOrCosOfReduced(ReducedAngle a, bool cosine, bool negate, TrigEvaluation evaluation)
{
    const bool useCos = cosine != ((a.quarter_turns & 1) != 0);
    const bool flip = negate != (((cosine ? a.quarter_turns + 1 : a.quarter_turns) & 2) != 0);
    const DoubleDouble v = SinOrCosOf(a.r, useCos, evaluation);
    TrigRounding rounding;
    rounding.sure = RoundsToFloat(v, std::fabs(v.hi) * BOUND[(int)evaluation], &rounding.value);
    if (flip)
        rounding.value = -rounding.value;
    return rounding;
}

float SinOrCos(float x, bool cosine)
{
    const TrigRounding fast = RoundedSinOrCosBy(x, cosine, TrigEvaluation::Fast);
    return fast.sure ? fast.value : RoundedSinOrCosBy(x, cosine, TrigEvaluation::Exact).value;
}

DoubleDouble ExactAtan(DoubleDouble t)
{
    for (int i = 0; i < ATAN_HALVINGS; i++)
        t = t / (Dd(1.0) + Sqrt(Dd(1.0) + t * t));
    const DoubleDouble w = t * t;
    DoubleDouble sum = {0.0, 0.0};
    for (int k = ATAN_TERMS - 1; k >= 1; k--)
        sum = TERMS.atan_term[k] + w * sum;
    const DoubleDouble atan = t + t * (w * sum);
    return {atan.hi * (1 << ATAN_HALVINGS), atan.lo * (1 << ATAN_HALVINGS)};
}

// atan(i / ATAN_STEPS) rounded to double, from the exact evaluation.
const std::array<double, ATAN_STEPS + 1> ATAN_OF_STEP = [] {
    std::array<double, ATAN_STEPS + 1> table{};
    for (int i = 0; i <= ATAN_STEPS; i++)
        table[i] = ExactAtan(Dd((double)i / ATAN_STEPS)).hi;
    return table;
}();

// atan t = atan c + atan u, u = (t - c) / (1 + t c), for the step c nearest
// t <= 1: t - c is exact (they lie within a factor 2) and |u| <= 1/128.
double FastAtan(double t)
{
    const int i = (int)(t * ATAN_STEPS + 0.5);
    const double c = (double)i / ATAN_STEPS;
    const double u = (t - c) / (1.0 + t * c), w = u * u;
    double sum = 0.0;
    for (int k = FAST_ATAN_TERMS - 1; k >= 1; k--)
        sum = TERMS.atan_term[k].hi + w * sum;
    return ATAN_OF_STEP[i] + (u + u * (w * sum));
}

// The angle of (x, y) for x, y >= 0 from atan of the smaller over the
// larger, each step free of cancellation: the results are >= pi/4.
DoubleDouble TurnedToQuadrants(DoubleDouble atanOfRatio, bool steep, bool leftward)
{
    DoubleDouble angle = atanOfRatio;
    if (steep)
        angle = HALF_PI_DD - angle;
    if (leftward)
        angle = PI_DD - angle;
    return angle;
}

DoubleDouble FastAngle(float ax, float ay, bool leftward)
{
    const bool steep = ay > ax;
    const double t = steep ? (double)ax / ay : (double)ay / ax;
    return TurnedToQuadrants(Dd(FastAtan(t)), steep, leftward);
}

DoubleDouble ExactAngle(float ax, float ay, bool leftward)
{
    const bool steep = ay > ax;
    const DoubleDouble t = steep ? Dd(ax) / Dd(ay) : Dd(ay) / Dd(ax);
    return TurnedToQuadrants(ExactAtan(t), steep, leftward);
}

// Where a zero or an infinity decides the angle, as C's atan2 defines it.
DoubleDouble SpecialAngle(float ax, float ay, bool leftward)
{
    DoubleDouble angle = Dd(0.0);
    if (std::isinf(ax) && std::isinf(ay))
        angle = QUARTER_PI_DD;
    else if (std::isinf(ay) || ax == 0.0f)
        angle = ay == 0.0f ? Dd(0.0) : HALF_PI_DD;
    return leftward ? PI_DD - angle : angle;
}

}  // namespace

float RoundedSin(float x) { return SinOrCos(x, false); }

float RoundedCos(float x) { return SinOrCos(x, true); }

// Both from one reduction, which is half the work of either.
SineCosine RoundedSinCos(float x)
{
    if (!std::isfinite(x))
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const ReducedAngle a = Reduced(std::fabs(x), TrigEvaluation::Fast);
    const TrigRounding sine = SinOrCosOfReduced(a, false, std::signbit(x), TrigEvaluation::Fast);
    const TrigRounding cosine = SinOrCosOfReduced(a, true, false, TrigEvaluation::Fast);
    return {sine.sure ? sine.value : RoundedSinOrCosBy(x, false, TrigEvaluation::Exact).value,
            cosine.sure ? cosine.value : RoundedSinOrCosBy(x, true, TrigEvaluation::Exact).value};
}

TrigRounding RoundedSinOrCosBy(float x, bool cosine, TrigEvaluation evaluation)
{
    if (!std::isfinite(x))
        return {std::numeric_limits<float>::quiet_NaN(), true};
    return SinOrCosOfReduced(Reduced(std::fabs(x), evaluation), cosine, !cosine && std::signbit(x), evaluation);
}

TrigRounding RoundedAtan2By(float y, float x, TrigEvaluation evaluation)
{
    if (std::isnan(x) || std::isnan(y))
        return {std::numeric_limits<float>::quiet_NaN(), true};
    const float ax = std::fabs(x), ay = std::fabs(y);
    const bool leftward = std::signbit(x);
    TrigRounding rounding;
    if (ax == 0.0f || ay == 0.0f || std::isinf(ax) || std::isinf(ay)) {
        rounding.sure = RoundsToFloat(SpecialAngle(ax, ay, leftward), 0.0, &rounding.value);
    } else {
        const DoubleDouble v = evaluation == TrigEvaluation::Fast ? FastAngle(ax, ay, leftward) : ExactAngle(ax, ay, leftward);
        rounding.sure = RoundsToFloat(v, v.hi * BOUND[(int)evaluation], &rounding.value);
    }
    if (std::signbit(y))
        rounding.value = -rounding.value;
    return rounding;
}

float RoundedAtan2(float y, float x)
{
    const TrigRounding fast = RoundedAtan2By(y, x, TrigEvaluation::Fast);
    return fast.sure ? fast.value : RoundedAtan2By(y, x, TrigEvaluation::Exact).value;
}
