#include "core/angle_reduction.h"

#include <bit>
#include <cmath>

#include "core/bit_cast.h"

// 2/pi to 384 bits: enough for the largest float (2^128) to keep 190 bits
// of its fraction of a quarter turn.
const uint64_t TWO_OVER_PI_BITS[TWO_OVER_PI_WORDS] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041,
    0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0, 0x06492EEA09D1921C,
};

namespace {

// pi/2 cut into two pieces of 47 bits: for the at most 41 quarter turns
// below SHORT_REDUCTION_LIMIT, k times a piece is exact, and x minus k times
// the first is exact, as the two lie within a factor 2.
constexpr double HALF_PI_PIECE_1 = 0x1.921fb54442d00p+0;
constexpr double HALF_PI_PIECE_2 = 0x1.8469898cc5140p-48;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;

// Bits first+1 .. first+64 after the binary point of 2/pi; bits before the
// point are zero.
uint64_t TwoOverPiBits(int first)
{
    if (first < 0)
        return TWO_OVER_PI_BITS[0] >> -first;
    const int word = first / 64, shift = first % 64;
    if (shift == 0)
        return TWO_OVER_PI_BITS[word];
    return TWO_OVER_PI_BITS[word] << shift | TWO_OVER_PI_BITS[word + 1] >> (64 - shift);
}

// (word * m + carry) split into its low 64 bits and the carry out, for m < 2^32.
uint64_t MultiplyAdd(uint64_t word, uint64_t m, uint64_t* carry)
{
    const uint64_t low = (word & 0xFFFFFFFF) * m, high = (word >> 32) * m;
    uint64_t sum = low + (high << 32);
    uint64_t out = (high >> 32) + (sum < low ? 1 : 0);
    sum += *carry;
    out += sum < *carry ? 1 : 0;
    *carry = out;
    return sum;
}

// A 192-bit number as three words, most significant first.
struct Wide {
    uint64_t w[3];
};

Wide ShiftedLeft(Wide a, int n)
{
    for (; n >= 64; n -= 64)
        a = {{a.w[1], a.w[2], 0}};
    if (n == 0)
        return a;
    return {{a.w[0] << n | a.w[1] >> (64 - n), a.w[1] << n | a.w[2] >> (64 - n), a.w[2] << n}};
}

int LeadingZeros(Wide a)
{
    if (a.w[0] != 0)
        return std::countl_zero(a.w[0]);
    if (a.w[1] != 0)
        return 64 + std::countl_zero(a.w[1]);
    return 128 + std::countl_zero(a.w[2]);
}

// f * 2^-190 for the 190-bit fraction f, rounded to about 106 bits.
DoubleDouble FractionValue(Wide f)
{
    const int zeros = LeadingZeros(f);
    const Wide top = ShiftedLeft(f, zeros);
    const uint64_t a = top.w[0] >> 11, b = (top.w[0] & 0x7FF) << 42 | top.w[1] >> 22;
    return TwoSum(std::ldexp((double)a, -51 - zeros), std::ldexp((double)b, -104 - zeros));
}

}  // namespace

// x = m 2^e; the bits of 2/pi worth 4 or more after the product are whole
// turns and are skipped, those beyond the window weigh below 2^-166.
ReducedAngle ReduceAngle(float x)
{
    const uint32_t bits = BitCast<uint32_t>(x);
    const uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    const int first = (int)(bits >> 23) - 150 - 2;
    uint64_t carry = 0;
    Wide product;
    for (int i = 2; i >= 0; i--)
        product.w[i] = MultiplyAdd(TwoOverPiBits(first + 64 * i), m, &carry);
    const bool roundsUp = (product.w[0] >> 61 & 1) != 0;
    uint32_t quarterTurns = (uint32_t)(product.w[0] >> 62) + (roundsUp ? 1 : 0);
    Wide fraction = {{product.w[0] & 0x3FFFFFFFFFFFFFFF, product.w[1], product.w[2]}};
    if (roundsUp) {
        // 1 - fraction, as a magnitude in 190 bits
        fraction = {{~fraction.w[0] & 0x3FFFFFFFFFFFFFFF, ~fraction.w[1], ~fraction.w[2]}};
        for (int i = 2; i >= 0 && ++fraction.w[i] == 0; i--) {
        }
    }
    const DoubleDouble r = FractionValue(fraction) * HALF_PI_DD;
    return {quarterTurns & 3, roundsUp ? -r : r};
}

// The nearest float to a multiple of pi/2 below 64 lies more than 2^-27
// from it, so the rest of pi/2 after the two pieces (below 2^-94) moves r
// by less than 2^-60 of itself, and one rounding gives r.hi.
ReducedAngle ShortReduceAngle(float x)
{
    const int32_t k = (int32_t)((double)x * TWO_OVER_PI + 0.5);
    const double turns = (double)k;
    return {(uint32_t)k & 3, {((double)x - turns * HALF_PI_PIECE_1) - turns * HALF_PI_PIECE_2, 0.0}};
}
