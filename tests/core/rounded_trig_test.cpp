// The rounded sin, cos and atan2 against MPFR, bit for bit, on some three
// million inputs: every float's bit pattern alike, the angles the game turns
// through, the stretches around multiples of pi/2 where the reduction
// cancels most, the directions of unit vectors the game takes atan2 of, and
// the zeros and infinities. A manual exhaustive run is trig_exhaustive.cpp.

#include "core/rounded_trig.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/angle_reduction.h"
#include "core/trig_reference.h"

namespace {

constexpr int RANDOM_INPUTS = 500000;

uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

bool SameBits(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

// Counts the inputs whose sin or cos differ from MPFR's, the first few shown.
struct SinCosCheck {
    TrigReference reference;
    int wrong = 0;
    int in_doubt = 0;  // settled by the double-double evaluation

    void Check(float x)
    {
        const float sine = RoundedSin(x), cosine = RoundedCos(x);
        const SineCosine both = RoundedSinCos(x);
        Expect("sin", x, sine, reference.Sin(x));
        Expect("cos", x, cosine, reference.Cos(x));
        Expect("sincos sin", x, both.sin, sine);
        Expect("sincos cos", x, both.cos, cosine);
        in_doubt += !RoundedSinOrCosBy(x, false, TrigEvaluation::Fast).sure;
        in_doubt += !RoundedSinOrCosBy(x, true, TrigEvaluation::Fast).sure;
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
    EXPECT_GT(check.in_doubt, 0) << "the double-double evaluation was never needed";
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

// Every float whose sine or cosine lies within 2^-50 (relative) of a
// midpoint between floats, from an exhaustive search; the nearest, cos of
// 0x1.2b9622p+67, within 2^-55.9. The double evaluation is in doubt about
// each, so the double-double one settles them.
const float HARDEST_SINES[] = {
    0x1.9eab2ep-4f, 0x1.e7061ep-2f, 0x1.a88a5p+6f, 0x1.e35bc6p+7f, 0x1.515766p+12f, 0x1.33333p+13f,
    0x1.cf9736p+19f, 0x1.30f266p+22f, 0x1.4b4f2cp+22f, 0x1.9a238ep+30f, 0x1.6ad26ep+32f, 0x1.95f654p+44f,
    0x1.bf610ap+50f, 0x1.26be98p+54f, 0x1.5bad12p+60f, 0x1.cf1242p+60f, 0x1.411b04p+63f, 0x1.db0e6p+67f,
    0x1.bf908ep+68f, 0x1.8d9d8p+73f, 0x1.79dd1ep+75f, 0x1.0a371ap+79f, 0x1.524856p+80f, 0x1.7ec1fep+85f,
    0x1.e68b32p+91f, 0x1.9d505cp+92f, 0x1.487e0cp+103f, 0x1.a3eda6p+116f, 0x1.b559b6p+117f, 0x1.02f61p+118f,
    0x1.5d2c94p+121f, 0x1.54594ep+127f,
};
const float HARDEST_COSINES[] = {
    0x1p-12f, 0x1.1e377ap-11f, 0x1.a8872ap-11f, 0x1.20ffccp-7f, 0x1.bf4e1cp-3f, 0x1.6f1b7p+5f, 0x1.8f219cp+5f,
    0x1.f0b444p+14f, 0x1.41c47p+16f, 0x1.0d5fdcp+20f, 0x1.03b948p+21f, 0x1.b6cbfep+29f, 0x1.97cb02p+33f,
    0x1.57eb54p+36f, 0x1.b3a7fcp+38f, 0x1.f10928p+38f, 0x1.ca46bap+44f, 0x1.4555p+51f, 0x1.887814p+51f,
    0x1.192436p+54f, 0x1.3170fp+63f, 0x1.2b9622p+67f, 0x1.e072ecp+67f, 0x1.267628p+74f, 0x1.f1d224p+83f,
    0x1.9fabbp+105f, 0x1.b4992ap+108f, 0x1.ae2e7ep+110f, 0x1.ef6c48p+112f, 0x1.119ae6p+115f, 0x1.f9de9ep+115f,
    0x1.715668p+117f, 0x1.96344ep+117f, 0x1.c9083cp+121f, 0x1.d35c3cp+121f, 0x1.722d0ep+124f,
};

TEST(RoundedTrig, TheHardestSinesAndCosinesRoundCorrectly)
{
    TrigReference reference;
    for (float magnitude : HARDEST_SINES)
        for (float x : {magnitude, -magnitude}) {
            EXPECT_FALSE(RoundedSinOrCosBy(x, false, TrigEvaluation::Fast).sure) << std::hexfloat << x;
            EXPECT_EQ(Bits(RoundedSin(x)), Bits(reference.Sin(x))) << std::hexfloat << x;
        }
    for (float magnitude : HARDEST_COSINES)
        for (float x : {magnitude, -magnitude}) {
            EXPECT_FALSE(RoundedSinOrCosBy(x, true, TrigEvaluation::Fast).sure) << std::hexfloat << x;
            EXPECT_EQ(Bits(RoundedCos(x)), Bits(reference.Cos(x))) << std::hexfloat << x;
        }
}

// The reduction's table against 2/pi from MPFR's pi.
// The double evaluations reduce small angles by pieces of pi/2: every 61st
// float from pi/4 to 64, and the floats around each multiple of pi/2 there,
// must take the same quarter turns and r.hi within 2^-53 relative of r.
TEST(RoundedTrig, TheShortReductionAgreesWithTheLongOne)
{
    std::vector<float> inputs;
    for (uint32_t bits = Bits(0x1.921fb6p-1f); bits < Bits(SHORT_REDUCTION_LIMIT); bits += 61)
        inputs.push_back(std::bit_cast<float>(bits));
    for (int k = 1; k * HALF_PI_DD.hi < SHORT_REDUCTION_LIMIT; k++)
        for (int step = -2000; step <= 2000; step++)
            inputs.push_back(std::bit_cast<float>(Bits((float)(k * HALF_PI_DD.hi)) + (uint32_t)step));
    int wrong = 0;
    for (float x : inputs) {
        const ReducedAngle shortly = ShortReduceAngle(x), exactly = ReduceAngle(x);
        const DoubleDouble error = DoubleDouble{shortly.r.hi, 0.0} - exactly.r;
        const bool agree =
            shortly.quarter_turns == exactly.quarter_turns && std::fabs(error.hi) <= 0x1p-53 * std::fabs(exactly.r.hi);
        if (!agree && wrong++ < 10)
            ADD_FAILURE() << std::hexfloat << x << ": " << shortly.quarter_turns << " turns and " << shortly.r.hi
                          << ", " << exactly.quarter_turns << " turns and " << exactly.r.hi;
    }
    EXPECT_EQ(wrong, 0);
}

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
