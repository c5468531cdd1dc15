// The rounded sin, cos and atan2 against MPFR, bit for bit, on some three
// million inputs: every float's bit pattern alike, the angles the game turns
// through, the stretches around multiples of pi/2 where the reduction
// cancels most, the directions of unit vectors the game takes atan2 of, and
// the zeros and infinities. A manual exhaustive run is trig_exhaustive.cpp.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "core/angle_reduction.h"
#include "core/rounded_trig.h"
#include "core/trig_reference.h"

namespace {

constexpr int RANDOM_INPUTS = 500000;

uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

bool SameBits(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

// Counts the inputs whose sin or cos differ from MPFR's, the first few shown.
struct SinCosCheck {
    TrigReference reference;
    int wrong = 0;
    int inDoubt = 0;  // settled by the double-double evaluation

    void Check(float x)
    {
        const float sine = RoundedSin(x), cosine = RoundedCos(x);
        const SineCosine both = RoundedSinCos(x);
        Expect("sin", x, sine, reference.Sin(x));
        Expect("cos", x, cosine, reference.Cos(x));
        Expect("sincos sin", x, both.sin, sine);
        Expect("sincos cos", x, both.cos, cosine);
        inDoubt += !RoundedSinOrCosBy(x, false, TrigEvaluation::Fast).sure;
        inDoubt += !RoundedSinOrCosBy(x, true, TrigEvaluation::Fast).sure;
    }
    void Expect(const char* what, float x, float ours, float truth)
    {
        if (SameBits(ours, truth))
            return;
        if (wrong++ < 10)
            ADD_FAILURE() << what << "(" << std::hexfloat << x << ") = " << ours << ", correctly rounded " << truth;
    }
};

TEST(RoundedTrig, SinAndCosOfRandomBitPatternsRoundCorrectly)
{
    SinCosCheck check;
    std::mt19937 random(31);
    for (int i = 0; i < RANDOM_INPUTS; i++)
        check.Check(std::bit_cast<float>((uint32_t)random()));
    EXPECT_EQ(check.wrong, 0);
}

// Yaws and headings: every 256th float from 2^-10 up to 8, each sign.
TEST(RoundedTrig, SinAndCosOfTheGamesAnglesRoundCorrectly)
{
    SinCosCheck check;
    for (uint32_t bits = Bits(0x1p-10f); bits < Bits(8.0f); bits += 256) {
        check.Check(std::bit_cast<float>(bits));
        check.Check(-std::bit_cast<float>(bits + 128));
    }
    EXPECT_EQ(check.wrong, 0);
    EXPECT_GT(check.inDoubt, 0) << "the double-double evaluation was never needed";
}

// Where x is nearly a multiple of pi/2 the reduced angle keeps few of x's
// bits, and around pi/4 the reduction starts.
TEST(RoundedTrig, SinAndCosNearMultiplesOfAQuarterTurnRoundCorrectly)
{
    SinCosCheck check;
    for (int k = 1; k <= 64; k++) {
        const float center = (float)(k * 0.5 * 3.14159265358979323846);
        for (int step = -2000; step <= 2000; step++)
            check.Check(std::bit_cast<float>(Bits(center) + (uint32_t)step));
    }
    // 16367173 * 2^72 lies within 2^-29 of a multiple of pi/2; the largest
    // floats need the most bits of 2/pi, and run on into the infinities.
    for (float x : {0x1.f37c8ap+95f, 0x1.fffffep127f, 0x1.921fb4p-1f})
        for (int step = -2000; step <= 2000; step++)
            check.Check(std::bit_cast<float>(Bits(x) + (uint32_t)step));
    EXPECT_EQ(check.wrong, 0);
}

TEST(RoundedTrig, SinAndCosOfZerosInfinitiesAndNaNs)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Bits(RoundedSin(-0.0f)), Bits(-0.0f));
    EXPECT_EQ(RoundedCos(-0.0f), 1.0f);
    EXPECT_EQ(Bits(RoundedSin(-0x1p-149f)), Bits(-0x1p-149f));
    for (float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(RoundedSin(x)));
        EXPECT_TRUE(std::isnan(RoundedCos(x)));
        EXPECT_TRUE(std::isnan(RoundedSinCos(x).sin) && std::isnan(RoundedSinCos(x).cos));
    }
}

// The reduction's table against 2/pi from MPFR's pi.
TEST(RoundedTrig, TheBitsOfTwoOverPiAreRight)
{
    mpfr_t twoOverPi, word;
    mpfr_inits2(64 * TWO_OVER_PI_WORDS + 64, twoOverPi, word, (mpfr_ptr)nullptr);
    mpfr_const_pi(twoOverPi, MPFR_RNDN);
    mpfr_ui_div(twoOverPi, 2, twoOverPi, MPFR_RNDN);
    for (int i = 0; i < TWO_OVER_PI_WORDS; i++) {
        mpfr_mul_2ui(twoOverPi, twoOverPi, 64, MPFR_RNDN);
        mpfr_floor(word, twoOverPi);
        mpfr_sub(twoOverPi, twoOverPi, word, MPFR_RNDN);
        const uint64_t expected = (uint64_t)mpfr_get_ui(word, MPFR_RNDZ) & 0xFFFFFFFFFFFFFFFFu;
        EXPECT_EQ(TWO_OVER_PI_BITS[i], expected) << "word " << i;
    }
    mpfr_clears(twoOverPi, word, (mpfr_ptr)nullptr);
}

struct Atan2Check {
    TrigReference reference;
    int wrong = 0;

    void Check(float y, float x)
    {
        const float ours = RoundedAtan2(y, x), truth = reference.Atan2(y, x);
        if (!SameBits(ours, truth) && wrong++ < 10)
            ADD_FAILURE() << "atan2(" << std::hexfloat << y << ", " << x << ") = " << ours << ", correctly rounded "
                          << truth;
    }
};

TEST(RoundedTrig, Atan2OfRandomBitPatternsRoundsCorrectly)
{
    Atan2Check check;
    std::mt19937 random(131);
    for (int i = 0; i < RANDOM_INPUTS; i++) {
        const float y = std::bit_cast<float>((uint32_t)random());
        check.Check(y, std::bit_cast<float>((uint32_t)random()));
    }
    EXPECT_EQ(check.wrong, 0);
}

// Unit vectors as the game normalizes them, every direction and a few
// almost along an axis or a diagonal.
TEST(RoundedTrig, Atan2OfTheGamesDirectionsRoundsCorrectly)
{
    Atan2Check check;
    std::mt19937 random(231);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    for (int i = 0; i < RANDOM_INPUTS / 3; i++) {
        const float x = coordinate(random), y = coordinate(random);
        const float length = std::sqrt(x * x + y * y) + 1e-7f;
        check.Check(y / length, x / length);
        check.Check(x, std::bit_cast<float>(Bits(x) + (uint32_t)(i % 64) - 32));
        check.Check(y * 1e-6f, x);
    }
    EXPECT_EQ(check.wrong, 0);
}

TEST(RoundedTrig, Atan2OfZerosInfinitiesAndNaNsFollowsC)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, inf, -inf, nan, 1.0f, -1.0f, 0x1p-149f, -0x1p-149f, 0x1.fffffep127f};
    Atan2Check check;
    for (float y : values)
        for (float x : values)
            check.Check(y, x);
    EXPECT_EQ(check.wrong, 0);
}

}  // namespace
