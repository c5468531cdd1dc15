/*
 * Checks the lighting pass in two ways. Small frames go through the whole post chain with lighting
 * on and are compared with colours worked out by hand: a pixel's brightness is the ambient plus,
 * for each light within reach that it faces, 0.6666667 x cosine x intensity, and each channel is
 * multiplied by it, cut to a whole number and held within 0 to 255. Then large random views go
 * straight to BrightnessRun, where the wider kernels must match the baseline's floats bit for bit.
 */
#include "post/lighting.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "small_frame.h"
#include "test_names.h"

namespace {

// The lit pixel sits here in the table cases, so a light's position is also its offset from the
// surface.
const Vec4 ORIGIN = {0.0f, 0.0f, 0.0f, 0.0f};
const Vec4 UP = {0.0f, 0.0f, 1.0f, 0.0f};

// One light, one surface and the resulting colour. The reach is held squared, so 225 means 15
// units, and a distance exactly equal to it counts as outside.
struct LightingCase {
    const char* name;
    float ambient;
    Vec4 light_position;
    float radius_sq;
    float intensity;
    Vec4 normal;
    Pixel scene;
    Pixel expected;  // the spare byte is the one frame.LitPixels held before
};

void PrintTo(const LightingCase& c, std::ostream* out)
{
    *out << c.name;
}


const float NA_N = std::numeric_limits<float>::quiet_NaN();

// The first case gives 0.5 + 0.6666667 = 1.1666667: blue 200 becomes 233, green 240 would be 280
// and is capped at 255, and red 100 becomes 116.
const LightingCase LIGHTING_CASES[] = {
    {"light straight along the normal", 0.5f, {0, 0, 10, 0}, 1000, 1, UP, {200, 240, 100, 7}, {233, 255, 116, 9}},
    {"full byte under one light alone", 0.0f, {0, 0, 10, 0}, 1000, 1, UP, {255, 3, 0, 7}, {170, 2, 0, 9}},
    {"pixel exactly at the reach", 0.5f, {0, 0, 10, 0}, 100, 1, UP, {200, 240, 100, 7}, {100, 120, 50, 9}},
    {"pixel just inside the reach", 0.5f, {0, 0, 10, 0}, 100.0001f, 1, UP, {200, 240, 100, 7}, {233, 255, 116, 9}},
    {"surface facing away", 0.5f, {0, 0, 10, 0}, 1000, 1, {0, 0, -1, 0}, {200, 240, 100, 7}, {100, 120, 50, 9}},
    {"light along the surface", 0.5f, {10, 0, 0, 0}, 1000, 1, UP, {200, 240, 100, 7}, {100, 120, 50, 9}},
    // cos 60 degrees = 0.5: B = 0.5 + 0.5 x 0.6666667 x 3 = 1.5.
    {"light at 60 degrees from the normal", 0.5f, {8.660254f, 0, 5, 0}, 1000, 3, UP, {200, 41, 101, 7}, {255, 61, 151, 9}},
    {"no fall-off with distance", 0.5f, {0, 0, 14.9f, 0}, 225, 1, UP, {200, 240, 100, 7}, {233, 255, 116, 9}},
    {"ambient alone, truncated and capped", 1.5f, {0, 0, 10, 0}, 1, 1, UP, {101, 171, 170, 7}, {151, 255, 255, 9}},
    {"negative ambient gives black", -0.5f, {0, 0, 10, 0}, 1, 1, UP, {200, 240, 100, 7}, {0, 0, 0, 9}},
    {"negative intensity gives black", 0.5f, {0, 0, 10, 0}, 1000, -1, UP, {200, 240, 100, 7}, {0, 0, 0, 9}},
    {"a normal that is not a number", 0.5f, {0, 0, 10, 0}, 1000, 1, {NA_N, NA_N, NA_N, 0}, {200, 240, 100, 7}, {100, 120, 50, 9}},
    {"an ambient that is not a number", NA_N, {0, 0, 10, 0}, 1, 1, UP, {200, 0, 100, 7}, {255, 255, 255, 9}},
};

// The chain with lighting alone on, nothing under the water, and the
// lights set by each test.
struct Lighting : SmallFrame {
    void SetUp() override
    {
        SmallFrame::SetUp();
        Settings.L_Light_Enabled = 1;
    }
    // Goes to RunPostChain directly, so the light table holds just what the test has added. A
    // global light on top would break cases such as the pixel exactly at the reach, which expects
    // the ambient part alone.
    void Light() { RunPostChain(world, flash, colors, frame); }
};

struct ApplyLightingTest : Lighting, ::testing::WithParamInterface<LightingCase> {};

// Five pixels alike: four are lit at once, the fifth alone.
TEST_P(ApplyLightingTest, LitColour)
{
    const LightingCase& c = GetParam();
    Allocate(5, 1);
    Settings.L_Light_Abmient = c.ambient;
    for (int32_t i = 0; i < Count(); i++) {
        frame.ScenePixels[i] = c.scene;
        frame.PositionBuffer[i] = ORIGIN;
        frame.NormalBuffer[i] = c.normal;
        // The scene's spare byte is 7 and this one is 9, so the expected 9 shows that lighting
        // writes the three colours and leaves the spare byte in place.
        frame.LitPixels[i] = Pixel{1, 2, 3, 9};
    }
    // The arguments after the position are the squared reach, the intensity and the life.
    AddLight(world.lights, c.light_position, c.radius_sq, c.intensity, 1.0f);
    Light();
    for (int32_t i = 0; i < Count(); i++)
        EXPECT_PRED2(SamePixel, frame.LitPixels[i], c.expected) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyLightingTest, ::testing::ValuesIn(LIGHTING_CASES), CaseName());

TEST_F(Lighting, LightsAddUpAndEachPixelUsesItsOwnPositionAndNormal)
{
    Allocate(3, 1);
    Settings.L_Light_Abmient = 0.25f;
    FillSurface(Grey(70), 10.0f);
    // At 100 units along x it is far outside the explosion's 15, yet straight under the second
    // light, so its cosine there is 1.
    frame.PositionBuffer[1] = Vec4{100.0f, 0.0f, 0.0f, 0.0f};  // out of the explosion's reach
    frame.NormalBuffer[2] = Vec4{0.0f, 0.0f, -1.0f, 0.0f};      // faces away from both
    AddLight(world.lights, Vec4{0.0f, 0.0f, 5.0f, 0.0f}, 225.0f, 2.0f, 1.0f);
    // Life 0 does not keep a light from shining in this frame.
    AddLight(world.lights, Vec4{100.0f, 0.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f);
    Light();
    // 70 x (0.25 + 0.6666667 x 2 + 0.6666667 x 0.995037): the global light
    // is not straight above the first pixel.
    EXPECT_EQ(frame.LitPixels[0].red, 157);
    EXPECT_EQ(frame.LitPixels[1].red, 64);  // 70 x (0.25 + 0.6666667)
    EXPECT_EQ(frame.LitPixels[2].red, 17);  // 70 x 0.25
}

// The reach is 4096 units, 16777216 when squared. The corner pixel is 2048, 4096 and 1000 away
// along the axes, which is beyond it; the other is 1024, 3072 and 1000 away, whose squares sum to
// 11485760, within it. With no ambient, a pixel out of reach must be exactly 0.
TEST_F(Lighting, TheGlobalLightReachesMostOfTheWorldButNotTheFarCorner)
{
    Allocate(2, 1);
    Settings.L_Light_Abmient = 0.0f;
    FillSurface(Grey(200), 10.0f);
    frame.PositionBuffer[0] = Vec4{2048.0f, 2048.0f, 0.0f, 0.0f};
    frame.PositionBuffer[1] = Vec4{1024.0f, 1024.0f, 0.0f, 0.0f};
    AddLight(world.lights, Vec4{0.0f, -2048.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f);
    Light();
    EXPECT_EQ(frame.LitPixels[0].green, 0);
    EXPECT_GT(frame.LitPixels[1].green, 0);
}

// The size and spread of one random view. A small extent crowds the places together, so more of
// them fall within the explosions' reach.
struct KernelView {
    const char* name;
    int32_t count;  // pixels
    float extent;   // of the places, from the origin
    bool edges;     // edge values among them
};

void PrintTo(const KernelView& v, std::ostream* out)
{
    *out << v.name;
}

// Views the wider kernels must light as the baseline does, bit for bit in
// the brightness, which a byte would round off: game-like ground, runs of
// one place (sprites), pixels under the water and at the lights' feet,
// and, among edge values, huge coordinates, normals of length 0 and
// lights of negative power.
const KernelView KERNEL_VIEWS[] = {
    {"the largest screen", 240 * 130, 2048.0f, false},
    {"runs that fill no whole register", 8 * 64 + 13, 2048.0f, false},
    {"a crowd around the explosions", 80 * 25, 24.0f, false},
    {"edge values", 161 * 97, 2048.0f, true},
};

struct KernelTest : SmallFrame, ::testing::WithParamInterface<KernelView> {
    // The fixed seed gives a view the same numbers on each run, so a mismatch can be reproduced.
    std::mt19937 random{31};
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};

    // Heights run from -2 to 6, which puts about a quarter of the places under the water level of
    // 0. With edges on, about one x in four is swapped for 0 or for a value of 1e30 in size, whose
    // square overflows a float to infinity.
    Vec4 Place(bool edges)
    {
        const float extent = GetParam().extent;
        const float huge[] = {1e30f, -1e30f, 0.0f};
        const float x = edges && random() % 4 == 0 ? huge[random() % 3] : extent * unit(random);
        return Vec4{x, extent * unit(random), 8.0f * unit(random) - 2.0f, 0.0f};
    }
    // The normals are not brought to length 1, since the kernels only have to agree with each
    // other here. With edges on, about one in four is all zeros and faces nothing.
    Vec4 Facing(bool edges)
    {
        if (edges && random() % 4 == 0)
            return Vec4{};
        return Vec4{unit(random) - 0.5f, unit(random) - 0.5f, unit(random), 0.0f};
    }
};

TEST_P(KernelTest, WiderKernelsGiveTheBaselinesBrightness)
{
    const KernelView& v = GetParam();
    Settings.waterlevel = 0.0f;
    Settings.L_Light_Abmient = 0.6f;
    std::vector<Vec4> position((size_t)v.count), normal((size_t)v.count);
    for (size_t i = 0; i < position.size(); i++) {
        // About a third of the pixels copy both position and normal from the one before, which
        // builds runs of identical neighbours. The first pixel has none before it, hence the test
        // on i.
        const bool repeat = i > 0 && random() % 3 == 0;
        position[i] = repeat ? position[i - 1] : Place(v.edges);
        normal[i] = repeat ? normal[i - 1] : Facing(v.edges);
    }
    LightTable lights{};
    for (float power : {5.0f, v.edges ? -3.0f : 2.0f, 1.0f}) {
        const Vec4 at = position[random() % position.size()];
        // One float step aside and one unit above a place of the view, so the direction from that
        // place is almost, but not exactly, straight up.
        const Vec4 light = {std::nextafter(at.x, 1e30f), at.y, at.z + 1.0f, 0.0f};
        // its reach ends exactly at one place, facing it
        const Vec4 edge = {at.x + 3.0f + 7.0f * unit(random), at.y, at.z, 0.0f};
        // The squared distance itself becomes the reach, so the edge place lies exactly on the
        // limit. A kernel that rounds the sum differently could put it on the other side, and its
        // brightness would change.
        const float dx = light.x - edge.x, dy = light.y - edge.y, dz = light.z - edge.z;
        AddLight(lights, light, dx * dx + dy * dy + dz * dz, power, 1.0f);
        const Vec4 places[] = {at, edge, {at.x + 10.0f * unit(random), at.y, at.z, 0.0f}};
        for (int32_t n = 0; n < v.count / 16; n++) {  // at its foot, at the edge and near it
            const size_t i = random() % position.size();
            position[i] = places[n % 3];
            // Only the edge places are turned upward, toward the light one unit higher. If they
            // faced away they would stay dark on both sides of the limit and show no difference.
            // The other places keep their random normals.
            normal[i] = n % 3 == 1 ? Vec4{0.0f, 0.0f, 1.0f, 0.0f} : normal[i];
        }
    }
    // Added by hand because BrightnessRun is called without the chain around it.
    AddGlobalLight(lights);
    std::vector<float> expected((size_t)v.count), brightness((size_t)v.count);
    BrightnessRun(PostKernelBaseline, lights, position.data(), normal.data(), v.count, expected.data());
    // Guards against an empty success: kernels that agreed on nothing but the ambient 0.6 would
    // prove little, so more than an eighth of the view must exceed 0.7.
    ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](float b) { return b > 0.7f; }), v.count / 8)
        << "the view should be lit beyond its ambient part";
    int32_t wider = 0;
    for (PostKernel kernel : {PostKernelAvx2, PostKernelAvx512}) {
        if (!PostKernelAvailable(kernel))
            continue;
        wider++;
        BrightnessRun(kernel, lights, position.data(), normal.data(), v.count, brightness.data());
        // Comparing bytes is stricter than comparing floats: 0 and -0 differ, while a not-a-number
        // matches itself if its bits are the same.
        const auto differ = std::mismatch(expected.begin(), expected.end(), brightness.begin(),
                                          [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_EQ(differ.first, expected.end())
            << "kernel " << kernel << " differs first at pixel " << differ.first - expected.begin();
    }
    // Marks the test as skipped, not passed, when there was nothing to compare with the baseline.
    if (wider == 0)
        GTEST_SKIP() << "this processor runs no kernel but the baseline";
}

INSTANTIATE_TEST_SUITE_P(Views, KernelTest, ::testing::ValuesIn(KERNEL_VIEWS), CaseName());

}  // namespace
