/*
 * Checks the post chain as a whole: which pass works on whose result, what reaches the console
 * cells, and how the lights and the damage flash change from frame to frame. The first tests use
 * small frames with colours worked out by hand. The later ones fill frames with random,
 * sprite-like or extreme data, run the chain by each available kernel, put lights and flash back,
 * run the reference on the same buffers and demand identical bytes. Settings, lights and frame are
 * shared through the fixture, so each run has to restore what the one before changed.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "console/color_table.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"
#include "post_reference.h"
#include "small_frame.h"
#include "test_names.h"
#include "world/world.h"

namespace {

// The position the chain is expected to give the light it adds by itself.
const Vec4 GLOBAL_LIGHT = {0.0f, -2048.0f, 1000.0f, 0.0f};

// Every colour table entry names its own index, so a cell tells which
// pixel colour it came from.
void FillIndexedColorTable(CellColors& colors)
{
    // The low eight bits go into the character and the rest into the attribute. Index 163840, for
    // red 40 of 63 alone, is stored as character 0 and attribute 640.
    for (int i = 0; i < COLOR_TABLE_ENTRIES; i++)
        colors.ColorTable[i] = Cell{(uint8_t)(i & 0xFF), 0, (uint16_t)(i >> 8)};
}

// Undoes the split made by FillIndexedColorTable, so it is only meaningful for cells taken from
// that table.
int EntryOf(Cell cell)
{
    return cell.attribute << 8 | cell.character;
}

struct PostChain : SmallFrame {
    void SetUp() override
    {
        // The base fixture is set up first, and then its colour table is given the indexed
        // entries.
        SmallFrame::SetUp();
        FillIndexedColorTable(colors);
    }
    // A varied scene with its spare bytes set, the first and last pixels
    // under water at level 0.
    void FillVariedScene()
    {
        Settings.waterlevel = 0.0f;
        for (int32_t i = 0; i < Count(); i++) {
            // The casts keep the low byte, so at index 9 blue is 277 - 256 = 21. Neighbours get
            // different colours, which shows up a pixel read from the wrong place.
            frame.ScenePixels[i] = Pixel{(uint8_t)(30 * i + 7), (uint8_t)(255 - 20 * i), (uint8_t)(11 * i * i), (uint8_t)(i + 1)};
            frame.DepthBuffer[i] = 10.0f * (float)i;
            frame.PositionBuffer[i] = Vec4{(float)i, 0.0f, 1.0f + (float)i, 0.0f};
            frame.NormalBuffer[i] = Vec4{0.0f, 0.0f, 1.0f, 0.0f};
        }
        frame.PositionBuffer[0].z = -0.5f;
        frame.PositionBuffer[Count() - 1].z = -3.0f;
    }
};

// The underwater colour in whole-number division. Scene (255, 200, 240) gives blue 31 + 64 = 95,
// green 20 + 32 = 52 and red 20. The largest results are 95, 57 and 21, so no channel can
// overflow.
Pixel Tinted(Pixel scene, uint8_t spare)
{
    return Pixel{(uint8_t)(scene.blue / 8 + 64), (uint8_t)(scene.green / 10 + 32), (uint8_t)(scene.red / 12), spare};
}

// Even the spare byte must come through, both for tinted pixels and for those passed on unchanged.
TEST_F(PostChain, WithEveryPassOffTheOutputIsTheSceneExceptUnderWater)
{
    FillVariedScene();
    RunChain();
    const int32_t last = Count() - 1;
    EXPECT_PRED2(SamePixel, frame.OutputPixels[0], Tinted(frame.ScenePixels[0], frame.ScenePixels[0].spare));
    EXPECT_PRED2(SamePixel, frame.OutputPixels[last], Tinted(frame.ScenePixels[last], frame.ScenePixels[last].spare));
    for (int32_t i = 1; i < last; i++)
        EXPECT_PRED2(SamePixel, frame.OutputPixels[i], frame.ScenePixels[i]) << "pixel " << i;
}

TEST_F(PostChain, TheCellsComeFromTheOutputWithTheToneSetting)
{
    FillVariedScene();
    for (int toneMapped = 0; toneMapped < 2; toneMapped++) {
        // Set to 5 and not 1, so that any value other than zero has to count as on.
        Settings.L_HDR_Nonlinear_Tonemaping_Enabled = toneMapped ? 5 : 0;
        RunChain();
        for (int32_t i = 0; i < Count(); i++) {
            const Pixel p = frame.OutputPixels[i];
            // An entry number is three six-bit levels with red highest: red x 4096 + green x 64 +
            // blue. Without tone mapping a level is the byte divided by 4, so white gives 63 x
            // 4096 + 63 x 64 + 63 = 262143.
            const int expected = toneMapped ? ToneLevel(p.red) * 4096 + ToneLevel(p.green) * 64 + ToneLevel(p.blue)
                                            : (p.red >> 2) * 4096 + (p.green >> 2) * 64 + (p.blue >> 2);
            EXPECT_EQ(EntryOf(frame.BackCells[i]), expected) << "pixel " << i << ", tone mapping " << toneMapped;
        }
    }
}

// Whether lighting is on, the height of the surface and the colour expected. Below the water the
// answer is the same with lighting on or off, so the tint is made from the scene and not from the
// lit colour.
struct TintCase {
    const char* name;
    int lighting;
    float height;
    Pixel expected;
};

void PrintTo(const TintCase& c, std::ostream* out)
{
    *out << c.name;
}


// Scene (blue 255, green 200, red 240, spare 6), water level 2, ambient 0.5.
const TintCase TINT_CASES[] = {
    {"below the water", 0, 1.0f, {95, 52, 20, 6}},
    {"below the water and lit", 1, 1.0f, {95, 52, 20, 6}},
    {"just below the water", 0, 1.9999999f, {95, 52, 20, 6}},
    {"at the water surface", 0, 2.0f, {255, 200, 240, 6}},
    {"at the water surface and lit", 1, 2.0f, {127, 100, 120, 6}},
};

struct TintTest : PostChain, ::testing::WithParamInterface<TintCase> {};

// Five pixels alike: four are tinted at once, the fifth alone.
TEST_P(TintTest, LitPixel)
{
    const TintCase& c = GetParam();
    Allocate(5, 1);
    Settings.waterlevel = 2.0f;
    Settings.L_Light_Enabled = c.lighting;
    Settings.L_Light_Abmient = 0.5f;
    for (int32_t i = 0; i < Count(); i++) {
        frame.ScenePixels[i] = Pixel{255, 200, 240, 6};
        // With lighting on, the spare byte of a pixel above the water is whatever was here, so it
        // is set to the scene's 6 and one expected pixel serves both settings.
        frame.LitPixels[i] = Pixel{0, 0, 0, 6};  // the lighting pass leaves the spare byte
        frame.PositionBuffer[i] = Vec4{0.0f, 0.0f, c.height, 0.0f};
        // Facing straight down, the surface gets nothing from the light 1000 units up. The ambient
        // 0.5 is all that remains: 255, 200 and 240 become 127, 100 and 120.
        frame.NormalBuffer[i] = Vec4{0.0f, 0.0f, -1.0f, 0.0f};  // away from the global light
    }
    RunChain();
    for (int32_t i = 0; i < Count(); i++) {
        EXPECT_PRED2(SamePixel, frame.LitPixels[i], c.expected) << "pixel " << i;
        EXPECT_PRED2(SamePixel, frame.OutputPixels[i], c.expected) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TintTest, ::testing::ValuesIn(TINT_CASES), CaseName());

// The water test works on height alone, so these pixels are tinted in LitPixels: 10 / 8 + 64 = 65,
// 20 / 10 + 32 = 34 and 30 / 12 = 2. The fog pass then looks at the depth first and takes the
// scene pixel, so the tint never reaches the output.
TEST_F(PostChain, WithFogTheBackgroundShowsUntintedThoughItLiesAtHeightZero)
{
    Allocate(2, 1);
    Settings.waterlevel = 5.0f;
    Settings.L_Fog_Enabled = 1;
    Settings.L_Fog_R = 255;
    FillSurface(Pixel{10, 20, 30, 40}, 100.0f);  // at the view distance, position (0, 0, 0, 0)
    frame.DepthBuffer[1] = 102.0f;                     // never covered
    RunChain();
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_PRED2(SamePixel, frame.LitPixels[i], (Pixel{65, 34, 2, 40})) << "pixel " << i;
        EXPECT_PRED2(SamePixel, frame.OutputPixels[i], (Pixel{10, 20, 30, 40})) << "pixel " << i;
    }
}

TEST_F(PostChain, TheGlobalLightIsAddedEveryFrameWhetherLightingIsOnOrNot)
{
    FillSurface(Grey(90), 10.0f);
    for (int lighting = 0; lighting < 2; lighting++) {
        Settings.L_Light_Enabled = lighting;
        // Both rounds start from an empty table; otherwise the light left by the first would shift
        // the index checked below.
        world.lights.count = 0;
        AddLight(world.lights, Vec4{5.0f, 5.0f, 5.0f, 0.0f}, 225.0f, 5.0f, 1.0f);
        RunChain();
        ASSERT_EQ(world.lights.count, 2);
        // The chain appends its light after those already in the table, so the explosion keeps
        // index 0.
        const Light& global = world.lights.lights[1];
        EXPECT_EQ(global.position.x, GLOBAL_LIGHT.x);
        EXPECT_EQ(global.position.y, GLOBAL_LIGHT.y);
        EXPECT_EQ(global.position.z, GLOBAL_LIGHT.z);
        EXPECT_EQ(global.position.w, GLOBAL_LIGHT.w);
        EXPECT_EQ(global.radius_sq, 16777216.0f);
        EXPECT_EQ(global.intensity, 1.0f);
        EXPECT_EQ(global.life, 0.0f);
        // Ageing by a second takes the table back to one light. Without such a step between frames
        // the chain would add one more light each time.
        AgeLights(world.lights, 1.0f);
        EXPECT_EQ(world.lights.count, 1);
    }
}

// With no ambient and no other light, the result comes wholly from the light the chain adds. The
// cosine is about 0.8986, so green is 89.86, cut to 89.
TEST_F(PostChain, TheGlobalLightLightsTheScene)
{
    Allocate(1, 1);
    Settings.L_Light_Enabled = 1;
    Settings.L_Light_Abmient = 0.0f;
    FillSurface(Grey(150), 10.0f);
    frame.NormalBuffer[0] = Vec4{0.0f, -1.0f, 0.0f, 0.0f};  // toward the light, 2048 away and 1000 up
    RunChain();
    // 150 x 0.6666667 x 2048 / sqrt(2048^2 + 1000^2)
    EXPECT_EQ(frame.OutputPixels[0].green, 89);
}

// The scene is black, so bloom working on the picture before the fog would find nothing to glow
// and the output would stay at 127. The frame is 4 x 4 so that its sixteen pixels fall into a
// single quarter-size texel.
TEST_F(PostChain, BloomWorksOnTheFoggedPicture)
{
    Allocate(4, 4);
    Settings.L_Fog_Enabled = 1;
    Settings.L_Fog_R = Settings.L_Fog_G = Settings.L_Fog_B = 255;
    Settings.L_Bloom_Enabled = 1;
    Settings.L_Bloom_Threshold = 100;
    Settings.L_Bloom_High = 0.0625f;
    FillSurface(Grey(0), 50.0f);
    RunChain();
    // fog gives trunc(50 x 2.55) = 127, whose glow is 16 x trunc(127 / 16)
    EXPECT_EQ(frame.OutputPixels[0].green, 127 + 112);
}

// The order shows in the number. A flash made first would put 160 into red, bloom would add 16 x
// trunc(160 x 0.0625) = 160 more, and red would be capped at 255 where 160 is expected.
TEST_F(PostChain, TheFlashComesAfterTheBloom)
{
    Allocate(4, 4);
    Settings.L_Bloom_Enabled = 1;
    Settings.L_Bloom_Threshold = 0;
    Settings.L_Bloom_High = 0.0625f;
    FillSurface(Grey(0), 10.0f);
    flash.timer = 4.0f;
    RunChain();
    for (int32_t i = 0; i < Count(); i++)
        EXPECT_PRED2(SamePixel, frame.OutputPixels[i], (Pixel{0, 0, 160, 0})) << "pixel " << i;
}

// The flash adds 160 to red: 100 would make 260 and is capped at 255, 90 gives 250 and 94 gives
// 254. Blue, green and the spare byte stay as they are.
TEST_F(PostChain, TheFlashSaturatesRedAlone)
{
    Allocate(3, 1);
    FillSurface(Pixel{100, 90, 100, 4}, 10.0f);
    frame.ScenePixels[1].red = 90;
    frame.ScenePixels[2].red = 94;
    flash.timer = 4.0f;
    RunChain();
    EXPECT_PRED2(SamePixel, frame.OutputPixels[0], (Pixel{100, 90, 255, 4}));
    EXPECT_PRED2(SamePixel, frame.OutputPixels[1], (Pixel{100, 90, 250, 4}));
    EXPECT_PRED2(SamePixel, frame.OutputPixels[2], (Pixel{100, 90, 254, 4}));
}

// A frame flashes if the timer is above 0 when it starts, and the timer then drops by dt. It goes
// 4, 2.5, 1, -0.5 and stays there, since it is no longer lowered once it is not above 0. The
// strength does not fade: red is 160 in all three flashed frames.
TEST_F(PostChain, AFlashOfFourLastsThreeFramesOfDtOnePointFive)
{
    FillSurface(Grey(0), 10.0f);
    flash.timer = 4.0f;
    dt = 1.5f;
    const float timerAtStart[] = {4.0f, 2.5f, 1.0f, -0.5f, -0.5f};
    const bool flashed[] = {true, true, true, false, false};
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(flash.timer, timerAtStart[n]) << "frame " << n;
        RunChain();
        const int red = flashed[n] ? 160 : 0;
        EXPECT_EQ(frame.OutputPixels[0].red, red) << "frame " << n;
        EXPECT_EQ(EntryOf(frame.BackCells[0]), (red >> 2) * 4096) << "frame " << n;
        // Done after each frame as a game loop would, so the global light added by the chain does
        // not pile up in the table.
        AgeLights(world.lights, dt);
    }
}

// Whole frames of game sizes against the reference, with the passes on and
// off, on one thread and on all: surfaces near and far, at, above and
// under the water, the background, uncovered and unreadable depths, and
// explosion lights among them.
struct ChainAgainstReference : PostChain {
    // A fixed seed, so each test draws the same frames every time it runs. Adding or removing a
    // draw changes all the values after it.
    std::mt19937 random{2718};

    void FillGameLikeFrame()
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float D = (float)Settings.view_dist;
        for (int32_t i = 0; i < Count(); i++) {
            const uint32_t bits = random();
            // One 32-bit draw fills all four bytes of the pixel, the spare one too.
            std::memcpy(&frame.ScenePixels[i], &bits, sizeof bits);
            const float pick = unit(random);
            // About 20 in 100 pixels lie at the view distance, 5 beyond it, 2 have a depth that is
            // not a number, and the rest are nearer.
            frame.DepthBuffer[i] = pick < 0.2f ? D : pick < 0.25f ? D + 2.0f : pick < 0.27f ? std::nanf("") : D * unit(random);
            // The same draw decides both depth and height. The tenth above 0.9 lies exactly at the
            // water level and always has an ordinary depth, so it does go through the fog formula.
            // The others range from 3 below the water to 5 above it.
            const float z = pick > 0.9f ? Settings.waterlevel : Settings.waterlevel + 8.0f * unit(random) - 3.0f;
            frame.PositionBuffer[i] = Vec4{2048.0f * unit(random), 2048.0f * unit(random), z, 0.0f};
            const Vec4 n = {unit(random) - 0.5f, unit(random) - 0.5f, unit(random), 0.0f};
            // The small addition keeps the division below from dividing by zero.
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + 1e-7f;
            frame.NormalBuffer[i] = Vec4{n.x / length, n.y / length, n.z / length, 0.0f};
        }
        world.lights.count = 0;
        for (int k = 0; k < 3; k++) {
            const Vec4 at = frame.PositionBuffer[random() % Count()];
            AddLight(world.lights, Vec4{at.x + 3.0f, at.y, at.z + 2.0f, 0.0f}, 225.0f, 5.0f, 1.0f);
            // Random places in a world of 2048 units would rarely be near a light. These lie at
            // most 7 units aside and 2 below it, well within its reach of 15. Only the position is
            // replaced; depth and normal stay.
            for (int32_t i = 0; i < 200; i++)  // surfaces in its reach
                frame.PositionBuffer[random() % Count()] = Vec4{at.x + 10.0f * unit(random), at.y, at.z, 0.0f};
        }
    }

    // The chain by each kernel this processor runs, each time from the same
    // lights, against the reference.
    void ExpectSameAsReference(float timer)
    {
        // A copy, because each run of the chain adds its global light to the table. Without the
        // reset the next kernel would start with one light more.
        const LightTable lights = world.lights;
        for (PostKernel k : POST_KERNELS) {
            if (!PostKernelAvailable(k))
                continue;
            SCOPED_TRACE(testing::Message() << "kernel " << k);
            kernel = k;
            world.lights = lights;
            ExpectKernelSameAsReference(timer);
        }
    }

    // The chain and then the reference from the same buffers, lights and
    // flash timer: everything they leave must be identical.
    void ExpectKernelSameAsReference(float timer)
    {
        flash.timer = timer;
        dt = 0.4f;
        const size_t n = (size_t)Count();
        // Both runs read the scene and neither may change it; this copy is compared after both are
        // done.
        const std::vector<Pixel> scene(frame.ScenePixels.begin(), frame.ScenePixels.begin() + n);
        const LightTable lights = world.lights;
        // The same filler goes in before each run. Bytes that neither run writes then compare
        // equal, and a byte written by only one of them shows up unless it happens to be 0x5A.
        std::memset(frame.LitPixels.data(), 0x5A, n * sizeof(Pixel));
        std::memset(frame.OutputPixels.data(), 0x5A, n * sizeof(Pixel));
        std::memset(frame.BloomPixels.data(), 0x5A, n * sizeof(Pixel));
        RunChain();
        const std::vector<Pixel> lit(frame.LitPixels.begin(), frame.LitPixels.begin() + n), output(frame.OutputPixels.begin(), frame.OutputPixels.begin() + n);
        const std::vector<Pixel> bloom(frame.BloomPixels.begin(), frame.BloomPixels.begin() + n);
        const std::vector<Cell> cells(frame.BackCells.begin(), frame.BackCells.begin() + n);
        const LightTable lightsAfter = world.lights;
        const float flashAfter = flash.timer;

        // Both were changed by the chain: the table has gained a light and the timer may have
        // dropped.
        world.lights = lights;
        flash.timer = timer;
        std::memset(frame.LitPixels.data(), 0x5A, n * sizeof(Pixel));
        std::memset(frame.OutputPixels.data(), 0x5A, n * sizeof(Pixel));
        std::memset(frame.BloomPixels.data(), 0x5A, n * sizeof(Pixel));
        ReferenceRunPostChain(world, flash, dt, colors, frame);

        EXPECT_EQ(std::memcmp(scene.data(), frame.ScenePixels.data(), n * sizeof(Pixel)), 0);
        EXPECT_EQ(std::memcmp(lit.data(), frame.LitPixels.data(), n * sizeof(Pixel)), 0);
        EXPECT_EQ(std::memcmp(output.data(), frame.OutputPixels.data(), n * sizeof(Pixel)), 0);
        EXPECT_EQ(std::memcmp(bloom.data(), frame.BloomPixels.data(), n * sizeof(Pixel)), 0);
        EXPECT_EQ(std::memcmp(cells.data(), frame.BackCells.data(), n * sizeof(Cell)), 0);
        // Compares the whole table and not just the lights in use, so entries past the count must
        // agree as well.
        EXPECT_EQ(std::memcmp(&lightsAfter, &world.lights, sizeof(LightTable)), 0);
        // An exact comparison of floats is intended, as both sides must do the same arithmetic on
        // the timer.
        EXPECT_EQ(flashAfter, flash.timer);
    }
};

// The sizes repeat every 3 frames and the pass settings every 4, so twelve frames bring each size
// together with each setting: all passes on, lighting off, fog off and bloom off. Odd frames add
// tone mapping and run on one thread.
TEST_F(ChainAgainstReference, GameSizedFramesLeaveIdenticalBuffers)
{
    const int32_t sizes[][2] = {{240, 130}, {161, 97}, {80, 25}};
    // At most eight threads, fewer where the processor offers fewer.
    const int32_t cores = std::min(8, PlatformUsableCores());
    for (int index = 0; index < 12; index++) {
        Allocate(sizes[index % 3][0], sizes[index % 3][1]);
        Settings.waterlevel = 12.0f;
        Settings.L_Light_Enabled = index % 4 != 1;
        Settings.L_Light_Abmient = 0.6f;
        Settings.L_Fog_Enabled = index % 4 != 2;
        Settings.L_Fog_R = 132;
        Settings.L_Fog_G = 142;
        Settings.L_Fog_B = 150;
        Settings.L_Bloom_Enabled = index % 4 != 3;
        Settings.L_Bloom_Threshold = 170;
        Settings.L_Bloom_High = index % 2 ? 0.0625f : 0.3f;  // 0.3 overflows the sums
        Settings.L_Bloom_Low = 0.012f;
        Settings.L_HDR_Nonlinear_Tonemaping_Enabled = index % 2;
        FillGameLikeFrame();
        SetParallelThreads(index % 2 ? 1 : cores);

        SCOPED_TRACE(testing::Message() << "frame " << index << ", " << frame.width << "x" << frame.height);
        // Every third frame, the ones of 240 x 130, also has the flash on.
        ExpectSameAsReference(index % 3 ? 0.0f : 2.0f);
    }
    // The last frame ran on one thread, so the count is raised again for the tests that follow.
    SetParallelThreads(cores);
}

// A screen size to cover with runs of identical pixels, and the flash to run it with. A timer of 0
// means no flash.
struct SpriteCase {
    const char* name;
    int32_t width, height;
    float timer;  // the damage flash's
};

void PrintTo(const SpriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Sizes whose halves and quarters, last columns and last rows fall inside
// and at the edges of the runs the chain lights and the blocks it makes
// the glow in.
const SpriteCase SPRITE_CASES[] = {
    {"the largest screen", 240, 130, 0.0f},
    {"the largest screen in a flash", 240, 130, 2.0f},
    {"the smallest screen in a flash", 80, 25, 2.0f},
    {"odd sizes in a flash", 161, 97, 2.0f},
    {"sixty-five columns", 65, 9, 1.0f},
    {"ninety-seven columns", 97, 6, 0.0f},
    {"127 columns", 127, 11, 1.0f},
    {"wider than any screen", 530, 9, 1.0f},
};

// The game's frames are mostly sprites and the background, which give all
// their pixels one position and normal: runs of them over a game-like
// frame, across the chain's blocks, the background at the origin under the
// water, and neighbours alike in position alone, in normal alone, or in
// everything but the sign of a zero.
struct SpritesAgainstReference : ChainAgainstReference, ::testing::WithParamInterface<SpriteCase> {
    // Works on plain pixel indices, so a run carries on into the next row. It is cut off at the
    // end of the frame, and one that starts past the end paints nothing.
    void PaintRun(int32_t first, int32_t length, Vec4 position, Vec4 normal, float depth)
    {
        for (int32_t i = first; i < std::min(first + length, Count()); i++) {
            frame.PositionBuffer[i] = position;
            frame.NormalBuffer[i] = normal;
            frame.DepthBuffer[i] = depth;
        }
    }
    void PaintSprites()
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float D = (float)Settings.view_dist;
        // Two full rows and five pixels more, so the background stops in the middle of a row.
        PaintRun(0, 2 * frame.width + 5, Vec4{}, Vec4{0.0f, 0.0f, 1.0f, 0.0f}, D);  // the background
        // Runs average about 45 pixels and there is one for every twelve pixels, so they overlap
        // heavily. Later runs cut earlier ones into pieces of many lengths.
        for (int32_t n = 0; n < Count() / 12; n++) {
            const Vec4 at = {2048.0f * unit(random), 2048.0f * unit(random),
                             Settings.waterlevel + 6.0f * unit(random) - 1.0f, 0.0f};
            const Vec4 facing = {unit(random) - 0.5f, -unit(random), 0.0f, 0.0f};
            const int32_t first = (int32_t)(random() % (uint32_t)Count());
            const int32_t length = 1 + (int32_t)(random() % 90);
            PaintRun(first, length, at, facing, D * unit(random));
            // These two tables are read with the same index. Kind 0 changes only the position,
            // kind 1 only the normal, and kind 2 moves x to 0 so that the run painted after it can
            // differ in the sign of that zero alone.
            const Vec4 places[] = {{at.x + 1.0f, at.y, at.z, 0.0f}, at, {0.0f, at.y, at.z, 0.0f}};
            const Vec4 facings[] = {facing, {facing.x, facing.y, 1.0f, 0.0f}, facing};
            PaintRun(first + length, 3, places[n % 3], facings[n % 3], D * unit(random));
            if (n % 3 == 2)  // the same place to the eye, another to the bits
                PaintRun(first + length + 3, 2, Vec4{-0.0f, at.y, at.z, 0.0f}, facing, D * unit(random));
        }
    }
};

TEST_P(SpritesAgainstReference, LeaveIdenticalBuffers)
{
    const SpriteCase& c = GetParam();
    Allocate(c.width, c.height);
    Settings.waterlevel = 12.0f;
    Settings.L_Light_Enabled = Settings.L_Fog_Enabled = Settings.L_Bloom_Enabled = 1;
    Settings.L_Light_Abmient = 0.6f;
    Settings.L_Fog_R = 132;
    Settings.L_Fog_G = 142;
    Settings.L_Fog_B = 150;
    Settings.L_Bloom_Threshold = 170;
    Settings.L_Bloom_High = 0.3f;
    Settings.L_Bloom_Low = 0.012f;
    const int32_t cores = std::min(8, PlatformUsableCores());
    // The first run uses several threads without tone mapping, the second one thread with it. The
    // generator carries on between them, so each run gets a fresh frame.
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        Settings.L_HDR_Nonlinear_Tonemaping_Enabled = run;
        SetParallelThreads(run ? 1 : cores);
        FillGameLikeFrame();
        PaintSprites();
        ExpectSameAsReference(c.timer);
    }
    SetParallelThreads(cores);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpritesAgainstReference, ::testing::ValuesIn(SPRITE_CASES), CaseName());

// Settings at or near their limits. One fog number sets all three channels: 132 gives red 132,
// green 123 and blue 66.
struct EdgeCase {
    const char* name;
    int32_t width, height;
    int32_t view_dist;
    float ambient;
    int32_t fog;  // red; green is 255 less it, blue half of it
    int32_t threshold;
    float high, low;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Extreme settings, and the smallest frames that get a glow.
const EdgeCase EDGE_CASES[] = {
    {"dark settings", 80, 25, 100, 0.0f, 0, 255, 0.0f, 0.0f},
    {"bright settings", 80, 25, 100, 4.0f, 255, 0, 1.0f, 1.0f},
    {"negative ambient", 161, 97, 100, -0.5f, 132, 170, 0.0625f, 0.012f},
    {"the shortest view", 240, 130, 1, 0.6f, 132, 170, 0.3f, 0.012f},
    {"the longest view", 240, 130, 4096, 0.6f, 132, 170, 0.0625f, 0.012f},
    {"two by two", 2, 2, 100, 0.6f, 255, 0, 1.0f, 1.0f},
    {"three by five", 3, 5, 100, 0.6f, 132, 0, 0.3f, 0.3f},
    {"seven by three", 7, 3, 100, 0.6f, 132, 0, 0.3f, 0.3f},
    {"one column", 1, 9, 100, 0.6f, 132, 0, 0.3f, 0.3f},
};

// Pixels made of edge values: bytes at 0 and 255, depths at and just
// inside the view distance, heights at and just under the water, huge
// coordinates, normals of length 0, and lights one step of a float away
// from a surface, of huge or negative power.
struct EdgeValuesAgainstReference : ChainAgainstReference, ::testing::WithParamInterface<EdgeCase> {
    // The length N is taken from the array's type, so the index always stays within it. It returns
    // a copy, so the caller's array may be a local.
    template <typename T, size_t N>
    T Pick(const T (&values)[N])
    {
        return values[random() % N];
    }
    // About half the bytes come from the ends of the range, where truncation and capping matter,
    // and the other half from anywhere in it.
    uint8_t Byte()
    {
        const uint8_t edges[] = {0, 1, 254, 255};
        return random() % 2 ? Pick(edges) : (uint8_t)random();
    }
    void FillEdgeFrame()
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float D = (float)Settings.view_dist, water = Settings.waterlevel;
        for (int32_t i = 0; i < Count(); i++) {
            frame.ScenePixels[i] = Pixel{Byte(), Byte(), Byte(), Byte()};
            // The second is the largest float below the view distance, the last depth that still
            // gets fog. The next two show the scene instead.
            const float depths[] = {0.0f, std::nextafter(D, 0.0f), D, D + 2.0f, D * unit(random)};
            frame.DepthBuffer[i] = Pick(depths);
            // The second is one float step under the surface, so a comparison that is off by the
            // smallest amount would tint or light the wrong pixel. Squaring the two huge ones
            // overflows to infinity.
            const float heights[] = {water, std::nextafter(water, -1e30f), water + 5.0f * unit(random), -1e30f, 1e30f};
            const float places[] = {2048.0f * unit(random), 1e30f, -1e30f};
            frame.PositionBuffer[i] = Vec4{Pick(places), 2048.0f * unit(random), Pick(heights), 0.0f};
            // The first faces nothing at all, and the last is slanted but still has length 1.
            const Vec4 normals[] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}, {0.6f, 0, 0.8f, 0}};
            frame.NormalBuffer[i] = Pick(normals);
        }
        world.lights.count = 0;
        const float powers[] = {100.0f, -3.0f, 5.0f};
        for (int k = 0; k < 4; k++) {
            const Vec4 at = frame.PositionBuffer[random() % Count()];
            // The light is a single float step from the surface, where its direction hangs on the
            // last bits. If x is already 1e30 there is no step to take, and the distance is
            // exactly 0.
            AddLight(world.lights, Vec4{std::nextafter(at.x, 1e30f), at.y, at.z, 0.0f}, 225.0f, Pick(powers), 1.0f);
            // In the two by two frame 4 / 8 is 0, so no extra surfaces are placed there.
            for (int32_t i = 0; i < Count() / 8; i++) {  // surfaces in its reach, half of them at its foot
                const Vec4 near = {at.x + 10.0f * unit(random), at.y, at.z, 0.0f};
                frame.PositionBuffer[random() % Count()] = random() % 2 ? at : near;
            }
        }
    }
};

TEST_P(EdgeValuesAgainstReference, LeaveIdenticalBuffers)
{
    const EdgeCase& c = GetParam();
    Allocate(c.width, c.height);
    Settings.waterlevel = 12.0f;
    // Set before FillEdgeFrame, which builds its depths around this distance; the cases take it
    // from 1 to 4096.
    Settings.view_dist = c.view_dist;
    Settings.L_Light_Enabled = Settings.L_Fog_Enabled = Settings.L_Bloom_Enabled = 1;
    Settings.L_Light_Abmient = c.ambient;
    Settings.L_Fog_R = c.fog;
    Settings.L_Fog_G = 255 - c.fog;
    Settings.L_Fog_B = c.fog / 2;
    Settings.L_Bloom_Threshold = c.threshold;
    Settings.L_Bloom_High = c.high;
    Settings.L_Bloom_Low = c.low;
    const int32_t cores = std::min(8, PlatformUsableCores());
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        Settings.L_HDR_Nonlinear_Tonemaping_Enabled = run;
        SetParallelThreads(run ? 1 : cores);
        FillEdgeFrame();
        // Only the first run flashes, so the extreme colours are also checked without red being
        // pushed up.
        ExpectSameAsReference(run ? 0.0f : 2.0f);
    }
    SetParallelThreads(cores);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeValuesAgainstReference, ::testing::ValuesIn(EDGE_CASES), CaseName());

}  // namespace
