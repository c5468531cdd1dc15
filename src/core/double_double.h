#pragma once

#include <cmath>

// Numbers carried as an unevaluated sum hi + lo of two doubles, |lo| at most
// half an ulp of hi: about 106 bits. Built from plain IEEE double operations
// only (no fused multiply-add, which the build forbids contracting into), so
// every platform computes the same bits.
struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly, when |a| >= |b| or a is 0.
constexpr DoubleDouble FastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly, for any order of sizes.
constexpr DoubleDouble TwoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// Splits a into two halves of 26 bits each, whose products are exact.
constexpr DoubleDouble Split(double a)
{
    constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
    const double c = SPLITTER * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly, for |a|, |b| below 2^995.
constexpr DoubleDouble TwoProduct(double a, double b)
{
    const double p = a * b;
    const DoubleDouble x = Split(a), y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }

constexpr DoubleDouble operator+(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = TwoSum(a.hi, b.hi);
    const DoubleDouble t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

constexpr DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }

constexpr DoubleDouble operator*(DoubleDouble a, DoubleDouble b)
{
    const DoubleDouble p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

constexpr DoubleDouble operator/(DoubleDouble a, DoubleDouble b)
{
    const double q1 = a.hi / b.hi;
    const DoubleDouble r1 = a - b * DoubleDouble{q1, 0.0};
    const double q2 = r1.hi / b.hi;
    const DoubleDouble r2 = r1 - b * DoubleDouble{q2, 0.0};
    return FastTwoSum(q1, q2) + DoubleDouble{r2.hi / b.hi, 0.0};
}

// One Newton step from the double square root; sqrt rounds exactly in IEEE.
inline DoubleDouble Sqrt(DoubleDouble a)
{
    const double s = std::sqrt(a.hi);
    const DoubleDouble r = a - TwoProduct(s, s);
    return FastTwoSum(s, r.hi / (2.0 * s));
}
