/*
 * Checks the fog pass pixel by pixel against colours worked out by hand. Each table case is
 * painted into nine identical pixels, run through FogRun by each kernel the processor offers, and
 * compared byte by byte, spare included. The cases pin an order of choice: a depth not below the
 * view distance shows the scene pixel, otherwise a height not at or above the water shows the lit
 * pixel, and what is left is mixed with the fog colour. A last test follows one grey wall at three
 * depths.
 */
#include "post/fog.h"

#include <limits>

#include "small_frame.h"
#include "test_names.h"

namespace {

// Comparisons with it are false, so a depth that is not a number falls to the scene pixel and such
// a height to the lit pixel, as the table expects.
const float NA_N = std::numeric_limits<float>::quiet_NaN();

// One pixel's inputs and the colour it must leave. The spare byte tells the outcomes apart: 9
// means mixed in place, 5 copied from the lit pixel, 44 copied from the scene.
struct FogCase {
    const char* name;
    float depth;
    float height;
    Pixel lit;
    Pixel expected;  // frame.OutputPixels held (1, 2, 3, 9) before
};

// GoogleTest finds this by the argument's type and prints the name in failures, not the bytes of
// the struct.
void PrintTo(const FogCase& c, std::ostream* out)
{
    *out << c.name;
}


// D = 100, fog colour red 100, green 255, blue 0, water level 10; the scene
// pixel is (blue 11, green 22, red 33, spare 44).
const FogCase FOG_CASES[] = {
    // keep 50: red 200 x 50 / 100 + trunc(50 x 100 / 100) = 150.
    {"halfway", 50.0f, 20.0f, {100, 60, 200, 5}, {50, 157, 150, 9}},
    // keep 49: red 98 + trunc(50.7) = 148; green 29.4 + 129.285 = 158.
    {"halfway and a little", 50.7f, 20.0f, {100, 60, 200, 5}, {49, 158, 148, 9}},
    // keep 69: red 201 x 69 / 100 = 138.69, fog part trunc(30.5) = 30.
    {"both parts cut to whole units", 30.5f, 20.0f, {0, 0, 201, 5}, {0, 77, 168, 9}},
    {"at the eye", 0.0f, 20.0f, {100, 60, 200, 5}, {100, 60, 200, 9}},
    {"almost at the view distance", 99.99f, 20.0f, {255, 255, 255, 5}, {0, 254, 99, 9}},
    {"at the view distance", 100.0f, 20.0f, {100, 60, 200, 5}, {11, 22, 33, 44}},
    {"at the cleared depth", 102.0f, 20.0f, {100, 60, 200, 5}, {11, 22, 33, 44}},
    {"depth not a number", NA_N, 20.0f, {100, 60, 200, 5}, {11, 22, 33, 44}},
    {"at the water surface", 50.0f, 10.0f, {100, 60, 200, 5}, {50, 157, 150, 9}},
    {"just below the water surface", 50.0f, 9.999999f, {100, 60, 200, 5}, {100, 60, 200, 5}},
    {"height not a number", 50.0f, NA_N, {100, 60, 200, 5}, {100, 60, 200, 5}},
    {"below the water beyond the view distance", 100.0f, 0.0f, {100, 60, 200, 5}, {11, 22, 33, 44}},
};

// The fog pass over the whole small frame.
struct Fogged : SmallFrame {
    // Hands over whole buffers from pixel 0, using whichever kernel the test has put in the
    // fixture.
    void Fog(const FogView& view)
    {
        FogRun(kernel, view, frame.DepthBuffer.data(), frame.PositionBuffer.data(), frame.ScenePixels.data(),
               frame.LitPixels.data(), Count(), frame.OutputPixels.data());
    }
};

struct ApplyFogTest : Fogged, ::testing::WithParamInterface<FogCase> {};

// Nine pixels alike, by each kernel: the wider ones take eight at once
// and leave the ninth.
TEST_P(ApplyFogTest, OutputPixel)
{
    const FogCase& c = GetParam();
    Allocate(9, 1);
    Settings.waterlevel = 10.0f;
    for (PostKernel k : POST_KERNELS) {
        if (!PostKernelAvailable(k))
            continue;
        kernel = k;
        for (int32_t i = 0; i < Count(); i++) {
            // Everything is refilled for each kernel, so output left by the one before cannot pass
            // for this one's.
            frame.ScenePixels[i] = Pixel{11, 22, 33, 44};
            frame.LitPixels[i] = c.lit;
            frame.OutputPixels[i] = Pixel{1, 2, 3, 9};
            frame.DepthBuffer[i] = c.depth;
            frame.PositionBuffer[i] = Vec4{0.0f, 0.0f, c.height, 0.0f};
        }
        // The view distance comes first, then red, green and blue.
        Fog(FogView{100.0f, 100.0f, 255.0f, 0.0f});
        for (int32_t i = 0; i < Count(); i++)
            EXPECT_PRED2(SamePixel, frame.OutputPixels[i], c.expected) << "kernel " << k << ", pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyFogTest, ::testing::ValuesIn(FOG_CASES), CaseName());

// Depths 25, 55 and 85 leave 75, 45 and 15 parts of the wall. At 25 green is 96 + trunc(63.75) =
// 159, while red and blue, with no fog of their own, only fade to 96.
TEST_F(Fogged, FogTurnsADistantGreyWallTheFogColourChannelByChannel)
{
    Allocate(3, 1);
    for (int32_t i = 0; i < 3; i++) {
        frame.LitPixels[i] = Grey(128);
        frame.DepthBuffer[i] = 25.0f + 30.0f * (float)i;
    }
    Fog(FogView{100.0f, 0.0f, 255.0f, 0.0f});
    const uint8_t expectedGreen[] = {159, 197, 235};  // 128 x keep / 100 + trunc(d x 2.55)
    const uint8_t expectedOther[] = {96, 57, 19};     // 128 x keep / 100
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_EQ(frame.OutputPixels[i].green, expectedGreen[i]) << "pixel " << i;
        EXPECT_EQ(frame.OutputPixels[i].red, expectedOther[i]) << "pixel " << i;
        EXPECT_EQ(frame.OutputPixels[i].blue, expectedOther[i]) << "pixel " << i;
    }
}

}  // namespace
