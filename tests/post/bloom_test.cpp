#include "post/bloom.h"

#include <algorithm>

#include "small_frame.h"
#include "test_names.h"

namespace {

struct Bloom : SmallFrame {
    void SetUp() override
    {
        SmallFrame::SetUp();
        SetFactors(200, 0.0f, 0.05f);
    }
    void SetFactors(int32_t threshold, float low, float high)
    {
        Settings.L_Bloom_Threshold = threshold;
        Settings.L_Bloom_Low = low;
        Settings.L_Bloom_High = high;
    }
    // With every other pass off the output is the scene.
    void FillOutput(Pixel colour)
    {
        for (int32_t i = 0; i < Count(); i++)
            frame.ScenePixels[i] = colour;
    }
    void ApplyBloom()
    {
        Settings.L_Bloom_Enabled = 1;
        RunPostChain(world, flash, colors, frame);
    }
};

TEST_F(Bloom, ABlackFrameStaysBlackWhateverTheFactors)
{
    Allocate(8, 6);
    SetFactors(0, 50.0f, 50.0f);
    FillOutput(Grey(0, 3));
    ApplyBloom();
    for (int32_t i = 0; i < Count(); i++)
        ASSERT_PRED2(SamePixel, frame.OutputPixels[i], Grey(0, 3)) << "pixel " << i;
}

// A white pixel gives trunc(255 x 0.05) = 12; sixteen of them make a
// quarter-size texel of 192.
TEST_F(Bloom, AWhiteBlockSumsToOneQuarterSizeTexelAndStaysWhite)
{
    Allocate(4, 4);
    FillOutput(Grey(255, 7));
    ApplyBloom();
    EXPECT_EQ(frame.BloomPixels[0].blue, 192);
    EXPECT_EQ(frame.BloomPixels[0].green, 192);
    EXPECT_EQ(frame.BloomPixels[0].red, 192);
    for (int32_t i = 0; i < Count(); i++)
        ASSERT_PRED2(SamePixel, frame.OutputPixels[i], Grey(255, 7)) << "pixel " << i;
}

TEST_F(Bloom, AnAverageBelowTheThresholdUsesTheLowFactorAndOneAtItTheHigh)
{
    Allocate(4, 4);
    SetFactors(200, 0.125f, 0.05f);
    FillOutput(Pixel{0, 100, 199, 0});  // average 99 (the remainder dropped), below 200
    ApplyBloom();
    EXPECT_EQ(frame.BloomPixels[0].green, 16 * 12);  // trunc(99 x 0.125) = 12
    SetFactors(99, 0.125f, 0.05f);
    FillOutput(Pixel{0, 100, 199, 0});
    ApplyBloom();
    EXPECT_EQ(frame.BloomPixels[0].green, 16 * 4);  // trunc(99 x 0.05) = 4
}

TEST_F(Bloom, SumsAboveAByteAreCappedAt255)
{
    Allocate(4, 4);
    SetFactors(0, 0.0f, 1.0f);
    FillOutput(Grey(100));
    ApplyBloom();
    EXPECT_EQ(frame.BloomPixels[0].red, 255);
    EXPECT_EQ(frame.OutputPixels[0].red, 255);
}

// Four rows of eight: the left half black, the right half of average 100,
// which the factor 0.1 makes a glow of 10 per pixel, 40 per half-size texel
// and 160 per quarter-size texel. The composite spreads it over the black
// half and, past the quarter-size image, reads the half-size texels that
// are still in the buffer.
TEST_F(Bloom, TheGlowIsEnlargedBilinearlyOverEveryPixel)
{
    Allocate(8, 4);
    SetFactors(50, 0.0f, 0.1f);
    const Pixel bright = {90, 100, 110, 5};
    for (int32_t i = 0; i < Count(); i++)
        frame.ScenePixels[i] = i % 8 < 4 ? Grey(0, 5) : bright;
    ApplyBloom();
    const int glow[4][8] = {
        {0, 40, 80, 120, 160, 130, 100, 70},
        {0, 30, 60, 90, 120, 100, 80, 60},
        {0, 20, 40, 60, 80, 70, 60, 50},
        {0, 10, 20, 30, 40, 40, 40, 40},
    };
    for (int32_t r = 0; r < 4; r++) {
        for (int32_t c = 0; c < 8; c++) {
            const Pixel before = c < 4 ? Grey(0, 5) : bright;
            const int g = glow[r][c];
            const Pixel expected = {(uint8_t)std::min(before.blue + g, 255), (uint8_t)std::min(before.green + g, 255),
                                    (uint8_t)std::min(before.red + g, 255), 5};
            EXPECT_PRED2(SamePixel, frame.OutputPixels[r * 8 + c], expected) << "row " << r << ", column " << c;
        }
    }
}

TEST_F(Bloom, SizesThatAreNotMultiplesOfFourStillGetTheGlowEverywhere)
{
    Allocate(6, 5);
    SetFactors(0, 0.0f, 0.25f);
    FillOutput(Grey(40));
    ApplyBloom();
    EXPECT_EQ(frame.OutputPixels[0].red, 40 + 160);
    EXPECT_EQ(frame.OutputPixels[4 * 6 + 5].red, 40 + 40);  // samples half-size texels only
    for (int32_t i = 0; i < Count(); i++)
        EXPECT_GT(frame.OutputPixels[i].red, 40) << "pixel " << i;
}

TEST_F(Bloom, AScreenOfOneRowIsLeftAlone)
{
    Allocate(5, 1);
    SetFactors(0, 0.0f, 0.25f);
    FillOutput(Grey(40));
    ApplyBloom();
    for (int32_t i = 0; i < Count(); i++)
        EXPECT_PRED2(SamePixel, frame.OutputPixels[i], Grey(40)) << "pixel " << i;
}

struct SampleCase {
    const char* name;
    int32_t row, column;  // the one texel that glows, 200 in its channel
    int channel;          // 0 blue, 1 green, 2 red
    int expected;
};

void PrintTo(const SampleCase& c, std::ostream* out)
{
    *out << c.name;
}


// Output pixel (row 5, column 6) samples at x 1.5, y 1.25.
const SampleCase SAMPLE_CASES[] = {
    {"texel row 1 column 1", 1, 1, 0, 75},  {"texel row 1 column 2", 1, 2, 1, 75},
    {"texel row 2 column 1", 2, 1, 2, 25},  {"texel row 2 column 2", 2, 2, 0, 25},
    {"texel row 0 column 1", 0, 1, 1, 0},   {"texel row 1 column 3", 1, 3, 2, 0},
};

struct SampleBloomTest : SmallFrame, ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleBloomTest, WeighsTheFourNearestTexels)
{
    const SampleCase& c = GetParam();
    Allocate(8, 8);
    for (int32_t i = 0; i < Count(); i++)
        frame.BloomPixels[i] = Grey(0);
    Pixel& texel = frame.BloomPixels[c.row * 8 + c.column];
    (c.channel == 0 ? texel.blue : c.channel == 1 ? texel.green : texel.red) = 200;
    const Pixel g = SampleBloom(6 * 0.25f, 5 * 0.25f, frame);
    EXPECT_EQ(g.blue, c.channel == 0 ? c.expected : 0);
    EXPECT_EQ(g.green, c.channel == 1 ? c.expected : 0);
    EXPECT_EQ(g.red, c.channel == 2 ? c.expected : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleBloomTest, ::testing::ValuesIn(SAMPLE_CASES), CaseName());

}  // namespace
