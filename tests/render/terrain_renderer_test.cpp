/*
 * Checks the terrain march in two ways. On flat ground, the rows, depths, points and colours it
 * must leave are worked out from the camera geometry: an image plane 3 ahead, 4 wide and 3 high,
 * with samples every 0.25 along each column's ray. On full-size terrain, its buffers must match
 * the plain reference march byte for byte, for random cameras, several thread counts and each
 * march kernel available. View distance and water level are global settings, so each test sets
 * them before it renders.
 */
#include "render/terrain_renderer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/thread_pool.h"
#include "render/scene_fixture.h"
#include "render/terrain_fixture.h"
#include "render/terrain_reference.h"
#include "world/terrain.h"

namespace {

constexpr Rgb GROUND = {0, 120, 230};
constexpr Vec4 NORTH = {0.0f, 1.0f, 0.0f, 0.0f};

// The length of the unnormalised ray of a column, and its horizontal share
// of the unit ray.
float RayLength(int32_t column, int32_t width)
{
    // Runs from -2 at the left column to 2 at the right, so width must be at least 2. The ray
    // length is sqrt(11.25) = 3.354 in the middle and sqrt(15.25) = 3.905 at either side.
    const float across = 4.0f * (float)column / (float)(width - 1) - 2.0f;
    return std::sqrt(9.0f + across * across + 2.25f);
}
float HorizontalShare(int32_t column, int32_t width)
{
    const float across = 4.0f * (float)column / (float)(width - 1) - 2.0f;
    // Holds for a level view, where the 1.5 drop to the plane's bottom edge is the ray's whole
    // vertical part; the middle column gives 3 / 3.354 = 0.894.
    return std::sqrt(9.0f + across * across) / RayLength(column, width);
}

void UseSettings(int32_t viewDist, float waterlevel)
{
    Settings.view_dist = viewDist;
    Settings.waterlevel = waterlevel;
}

// Highest row, counted from the bottom, that a column covers (-1: none).
int32_t TopCoveredRow(const TestScreen& screen, int32_t column)
{
    // Scans down from the top and stops at the first touched pixel, so gaps lower in the column go
    // unnoticed. At counts rows from the top, hence the flip.
    for (int32_t y = screen.height - 1; y >= 0; y--)
        if (!screen.Untouched(screen.At(column, screen.height - 1 - y)))
            return y;
    return -1;
}

class FlatTerrain : public testing::Test {
protected:
    World world;

    void SetUp() override { FillFlatTerrain(world, 40, GROUND); }  // height 10.0
};

TEST_F(FlatTerrain, GroundReachesTheRowThatTheHorizonFormulaPredicts)
{
    UseSettings(100, 5.0f);  // water below the ground
    TestScreen screen(81, 70);
    const Vec4 eye = {1000.0f, 1000.0f, 14.0f, 0.0f};
    RenderTerrain(world, eye, NORTH, screen.frame);
    // The last land sample is at s = 98.5; its perpendicular distance is
    // p = 3 s / L, and it projects to H/2 + (h - eye z) H / p.
    for (int32_t column : {0, 13, 40, 80}) {
        // For column 40, p = 295.5 / 3.354 = 88.1 and the prediction is 35 - 280 / 88.1 = 31.8, so
        // the top row is 31. The two water samples after it project lower and cannot raise it.
        const float p = 98.5f * 3.0f / RayLength(column, 81);
        const float predicted = 35.0f + (10.0f - 14.0f) * 70.0f / p;
        const float fraction = predicted - std::floor(predicted);
        // Near a whole number, float rounding alone could move the truncated row by one.
        ASSERT_TRUE(fraction > 0.05f && fraction < 0.95f) << "prediction too close to a row edge";
        EXPECT_EQ(TopCoveredRow(screen, column), (int32_t)predicted) << column;
    }
}

TEST_F(FlatTerrain, EachRowHoldsTheRayDistanceOfTheFirstSampleReachingIt)
{
    UseSettings(100, 5.0f);
    TestScreen screen(81, 70);
    const Vec4 eye = {1000.0f, 1000.0f, 13.5f, 0.0f};
    RenderTerrain(world, eye, NORTH, screen.frame);
    int checked = 0;
    for (int32_t column : {0, 40, 80}) {
        const float L = RayLength(column, 81);
        // Even in the side columns row 29 is reached near s = 53, well short of the water samples
        // at 98.75 and 99.
        for (int32_t y = 0; y < 30; y++) {
            // Row y is reached where H/2 - 3.5 H / p = y, at ray distance
            // p L / 3; the bottom row already where it is -1, since the
            // projected row is truncated toward zero.
            const float reached = y == 0 ? -1.0f : (float)y;
            // Column 40, row 10: 245 / 25 = 9.8, times 3.354 / 3 is 10.96, or 43.8 quarters. The
            // march samples each quarter, so the first sample past that is 44 / 4 = 11.0.
            const float reach = 3.5f * 70.0f / (35.0f - reached) * L / 3.0f;
            const float quarters = reach * 4.0f;
            // A crossing this close to a sample could fall to either neighbour through rounding,
            // so the row is skipped.
            if (quarters - std::floor(quarters) < 0.01f || quarters - std::floor(quarters) > 0.99f)
                continue;
            const size_t p = screen.At(column, 69 - y);
            EXPECT_EQ(screen.depth[p], std::ceil(quarters) / 4.0f) << column << " row " << y;
            // The stored point lies on the ground between the previous
            // sample and this one (the bottom row extrapolates past it).
            const float dx = screen.position[p].x - eye.x, dy = screen.position[p].y - eye.y;
            const float along = std::sqrt(dx * dx + dy * dy) / HorizontalShare(column, 81);
            if (y > 0) {
                EXPECT_GE(along, screen.depth[p] - 0.25f - 1e-3f);
                EXPECT_LE(along, screen.depth[p] + 1e-3f);
            }
            EXPECT_NEAR(screen.position[p].z, 10.0f, 1e-4f);
            EXPECT_EQ(screen.position[p].w, TestScreen::UNSET.w);
            EXPECT_NEAR(screen.normal[p].z, 1.0f, 1e-6f);
            EXPECT_EQ(screen.scene[p].spare, TestScreen::BACKGROUND.spare);
            checked++;
        }
    }
    EXPECT_GT(checked, 60);
}

TEST_F(FlatTerrain, AStoredDepthEqualToTheSampleIsKeptANearerOneToo)
{
    UseSettings(100, 5.0f);
    const Vec4 eye = {1000.0f, 1000.0f, 13.5f, 0.0f};
    TestScreen open(40, 30);
    RenderTerrain(world, eye, NORTH, open.frame);

    TestScreen equal(40, 30);
    std::fill(equal.depth.begin(), equal.depth.end(), 20.0f);
    RenderTerrain(world, eye, NORTH, equal.frame);
    TestScreen farther(40, 30);
    // The smallest float above 20 lets the sample at exactly 20 pass a strict depth comparison,
    // while the one at 20.25 still fails.
    std::fill(farther.depth.begin(), farther.depth.end(), std::nextafter(20.0f, 100.0f));
    RenderTerrain(world, eye, NORTH, farther.frame);

    int atTwenty = 0;
    for (size_t p = 0; p < open.depth.size(); p++) {
        const float s = open.depth[p];
        if (s == 20.0f)
            atTwenty++;
        // Rows first reached before 20 are drawn on both screens. A row first reached at 20 is
        // drawn just over the farther depth, and later rows keep their background.
        const bool drawnEqual = s < 20.0f;
        const bool drawnFarther = s <= 20.0f;
        EXPECT_EQ(equal.depth[p], drawnEqual ? s : 20.0f) << p;
        EXPECT_EQ(farther.depth[p], drawnFarther ? s : std::nextafter(20.0f, 100.0f)) << p;
        if (drawnFarther)
            EXPECT_EQ(std::memcmp(&farther.scene[p], &open.scene[p], sizeof(Pixel)), 0) << p;
        else
            EXPECT_EQ(std::memcmp(&farther.scene[p], &TestScreen::BACKGROUND, sizeof(Pixel)), 0) << p;
    }
    EXPECT_GT(atTwenty, 0);
}

TEST_F(FlatTerrain, TheLastTwoSamplesProjectTheWaterSurface)
{
    FillFlatTerrain(world, 8, GROUND);  // height 2.0, under water
    UseSettings(60, 10.0f);
    TestScreen withWater(41, 50);
    const Vec4 eye = {500.0f, 1500.0f, 12.0f, 0.0f};
    RenderTerrain(world, eye, NORTH, withWater.frame);
    // Water this low projects the last two samples below the screen, so the dry picture ends with
    // the land sample at s = 58.5.
    UseSettings(60, -100.0f);
    TestScreen dry(41, 50);
    RenderTerrain(world, eye, NORTH, dry.frame);

    for (int32_t column : {0, 20, 40}) {
        const int32_t landTop = TopCoveredRow(dry, column);
        const int32_t waterTop = TopCoveredRow(withWater, column);
        EXPECT_GT(waterTop, landTop + 2) << column;
        // The water surface 2 below the eye at the last sample, s = 59.
        const float p = 59.0f * 3.0f / RayLength(column, 41);
        // Column 20: p = 177 / 3.354 = 52.8, so the water reaches 25 - 100 / 52.8 = 23.1, row 23,
        // while the dry land stops at row 15.
        EXPECT_EQ(waterTop, (int32_t)(25.0f - 2.0f * 50.0f / p)) << column;
        for (int32_t y = landTop + 1; y <= waterTop; y++) {
            const size_t p = withWater.At(column, 49 - y);
            EXPECT_TRUE(withWater.depth[p] == 58.75f || withWater.depth[p] == 59.0f) << y;
            // What is drawn there is still the sea floor.
            EXPECT_NEAR(withWater.position[p].z, 2.0f, 1e-5f);
            EXPECT_NEAR(withWater.scene[p].red, GROUND.red, 1);
            EXPECT_EQ(withWater.scene[p].blue, 0);
        }
    }
}

TEST_F(FlatTerrain, WaterHighAboveTheEyeFillsTheColumnToTheTopRowAndNoFurther)
{
    // The water is 26.5 above the eye. At s = 58.75 the middle columns project to about 8 + 26.5 *
    // 16 / 52.5 = 16.1, past top row 15, so that sample fills the rest of the column and the one
    // at 59 finds nearer depths.
    UseSettings(60, 40.0f);
    TestScreen screen(20, 16);
    RenderTerrain(world, {100.0f, 100.0f, 13.5f, 0.0f}, NORTH, screen.frame);
    for (int32_t column = 0; column < 20; column++) {
        const size_t top = screen.At(column, 0);
        EXPECT_EQ(screen.depth[top], 58.75f) << column;
        EXPECT_EQ(TopCoveredRow(screen, column), 15);
    }
}

TEST_F(FlatTerrain, AFirstSampleAboveRowZeroBlendsUpFromBlackWithTheGroundsColour)
{
    // At s = 1 the middle ray has dropped 1.5 / 3.354 = 0.4472. The water level assigned below
    // lies 0.1342 over that point, which projects to 0.1342 * 70 * 3.354 / 3 = 10.5, hence top row
    // 10.
    UseSettings(2, -100.0f);
    TestScreen screen(41, 70);
    // One sample, at s = 1 and projected with the water level, which sits
    // just under the middle column's first sample point.
    Settings.waterlevel = 10.313f - 0.4472f + 0.1342f;
    RenderTerrain(world, {1000.0f, 1000.0f, 10.313f, 0.0f}, NORTH, screen.frame);
    const int32_t top = TopCoveredRow(screen, 20);
    ASSERT_EQ(top, 10);
    int previousRed = -1;
    for (int32_t y = 0; y <= top; y++) {
        const size_t p = screen.At(20, 69 - y);
        EXPECT_EQ(screen.depth[p], 1.0f);
        EXPECT_GT(screen.scene[p].red, previousRed) << y;
        previousRed = screen.scene[p].red;
    }
    // Row y takes (y + 1) / (yproj + 1) of the colour, yproj about 10.5.
    EXPECT_NEAR(screen.scene[screen.At(20, 69)].red, GROUND.red / 11.5f, 1.5f);
    EXPECT_NEAR(screen.scene[screen.At(20, 69 - 10)].red, GROUND.red * 11.0f / 11.5f, 1.5f);
}

struct ViewDistCase {
    int32_t view_dist;
    bool draws;
};
void PrintTo(const ViewDistCase& c, std::ostream* os) { *os << "view_dist " << c.view_dist; }

class TerrainViewDistance : public FlatTerrain, public testing::WithParamInterface<ViewDistCase> {};

TEST_P(TerrainViewDistance, ShortViewsDrawOneSampleOrNothing)
{
    const ViewDistCase c = GetParam();
    // The march starts at s = 1 and ends at view_dist - 1, so 2 gives one sample and smaller
    // values give none. Water 8 above the eye makes that one sample visible.
    UseSettings(c.view_dist, 20.0f);
    TestScreen screen(16, 12);
    RenderTerrain(world, {100.0f, 100.0f, 12.0f, 0.0f}, NORTH, screen.frame);
    int drawn = 0;
    for (size_t p = 0; p < screen.depth.size(); p++)
        if (!screen.Untouched(p)) {
            drawn++;
            EXPECT_EQ(screen.depth[p], 1.0f);
        }
    if (c.draws)
        EXPECT_GT(drawn, 0);
    else
        EXPECT_EQ(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, TerrainViewDistance,
                         testing::Values(ViewDistCase{-3, false}, ViewDistCase{0, false}, ViewDistCase{1, false},
                                         ViewDistCase{2, true}));

// Whole buffers against the reference, on random cameras over the full map.
class TerrainAgainstReference : public testing::Test {
protected:
    // Static, so the tests of a suite share one world, and TerrainKernels inherits the same
    // object. A test that changes it has to put it back; each suite refills it at set-up.
    static World world;

    static void SetUpTestSuite() { FillRealSizedTerrain(world); }
    static void TearDownTestSuite() { world = World{}; }
};

World TerrainAgainstReference::world;

struct Camera {
    int32_t width, height, view_dist;
    float waterlevel;
    Vec4 eye, direction;
    bool prefilled_depth;
};

// Sizes and distances cycle with periods 5 and 6, so 30 consecutive indices pair each size with
// each listed distance. The rest comes from the shared generator, so adding, dropping or
// reordering a draw changes the cameras after it.
Camera RandomCamera(const World& world, std::mt19937& random, int index)
{
    static const int32_t sizes[][2] = {{80, 25}, {160, 70}, {33, 17}, {240, 130}, {2, 9}};
    static const int32_t distances[] = {100, 100, 40, 3, 2, 7};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Camera c;
    c.width = sizes[index % 5][0];
    c.height = sizes[index % 5][1];
    c.view_dist = distances[index % 6];
    c.waterlevel = 64.0f * unit(random) - 4.0f;
    // Every fourth eye stands near the map's corner, so rays leave it on
    // the negative side and wrap.
    const float spread = index % 4 == 0 ? 30.0f : 2048.0f;
    c.eye = {spread * unit(random), spread * unit(random), 0.0f, 0.0f};
    // Mostly a little above the ground, sometimes below it.
    c.eye.z = TerrainHeightAt(world, c.eye.x, c.eye.y) + 14.0f * unit(random) - 2.0f;
    const float yaw = 6.2831855f * unit(random);
    const float scale = 0.3f + 3.0f * unit(random);  // the passed vector need not be a unit
    const float tilt = index % 3 == 0 ? unit(random) - 0.5f : 0.0f;
    c.direction = {-std::sin(yaw) * scale, std::cos(yaw) * scale, tilt, 0.0f};
    c.prefilled_depth = index % 2 == 1;
    return c;
}

void FillAlike(TestScreen& a, TestScreen& b, const Camera& c, std::mt19937& random)
{
    // Prefilled depths run from 0 to past the last sample at view_dist - 1, so some samples lose
    // and some win. The other fill lies beyond every sample and rejects none.
    std::uniform_real_distribution<float> depth(0.0f, (float)c.view_dist + 2.0f);
    for (size_t p = 0; p < a.depth.size(); p++) {
        const uint32_t bits = random();
        // Random scene bits make a pixel written in one buffer but not the other show up.
        std::memcpy(&a.scene[p], &bits, sizeof bits);
        a.depth[p] = c.prefilled_depth ? depth(random) : (float)c.view_dist + 2.0f;
    }
    b.scene = a.scene;
    b.depth = a.depth;
}

size_t FirstDifference(const void* a, const void* b, size_t elements, size_t size)
{
    // Compares bytes, so 0.0 and -0.0 differ and identical NaNs match, unlike a float comparison.
    // Returning elements means no difference, which is why callers expect n.
    for (size_t i = 0; i < elements; i++)
        if (std::memcmp((const char*)a + i * size, (const char*)b + i * size, size) != 0)
            return i;
    return elements;
}

// The threads a camera's march takes: its parts are cut by their number.
constexpr int32_t THREAD_COUNTS[] = {1, 2, 8};

TEST_F(TerrainAgainstReference, RandomCamerasLeaveIdenticalBuffers)
{
    std::mt19937 random(20240611);
    int camerasThatDrew = 0;
    for (int index = 0; index < 40; index++) {
        const Camera c = RandomCamera(world, random, index);
        UseSettings(c.view_dist, c.waterlevel);
        SetParallelThreads(THREAD_COUNTS[index % 3]);
        TestScreen fast(c.width, c.height);
        TestScreen reference(c.width, c.height);
        FillAlike(fast, reference, c, random);
        const std::vector<float> before = fast.depth;
        RenderTerrain(world, c.eye, c.direction, fast.frame);
        ReferenceRenderTerrain(world, c.eye, c.direction, reference.frame);
        const size_t n = fast.depth.size();
        SCOPED_TRACE(testing::Message() << "camera " << index << " at " << c.eye.x << "," << c.eye.y << ","
                                        << c.eye.z << " size " << c.width << "x" << c.height);
        EXPECT_EQ(FirstDifference(fast.scene.data(), reference.scene.data(), n, sizeof(Pixel)), n);
        EXPECT_EQ(FirstDifference(fast.depth.data(), reference.depth.data(), n, sizeof(float)), n);
        EXPECT_EQ(FirstDifference(fast.position.data(), reference.position.data(), n, sizeof(Vec4)), n);
        EXPECT_EQ(FirstDifference(fast.normal.data(), reference.normal.data(), n, sizeof(Vec4)), n);
        camerasThatDrew += fast.depth != before;
    }
    SetParallelThreads(8);
    // Two untouched screens would also match, so more than 30 of the 40 cameras have to change
    // some depth.
    EXPECT_GT(camerasThatDrew, 30);
}

// Where the kernels could part from the plain march: rays over the map's
// edges into negative coordinates (where the weights extrapolate), eyes under
// water or under the ground, a group narrower than the kernel's registers,
// and craters just dug, which only the height quads tell the march about.
struct KernelCase {
    const char* name;
    int32_t width, height;
    Vec4 eye;  // z above the ground below it
    float yaw, waterlevel;
    bool craters;
};
void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Yaw 2.4 gives the direction (-0.68, -0.74), which carries the first case over both map edges
// from its start at (1.5, 2.5).
const KernelCase KERNEL_CASES[] = {
    {"map corner towards negative x and y", 240, 130, {1.5f, 2.5f, 4.0f, 0.0f}, 2.4f, 0.0f, false},
    {"negative coordinates", 240, 130, {-5.5f, -700.25f, 3.0f, 0.0f}, 4.0f, 8.0f, false},
    {"past the far edges", 33, 17, {2047.5f, 4095.0f, 2.5f, 0.0f}, 0.3f, 12.0f, false},
    {"eye under water", 240, 130, {900.0f, 300.0f, -0.5f, 0.0f}, 1.0f, 60.0f, false},
    {"eye under the ground", 81, 25, {1200.0f, 1700.0f, -1.5f, 0.0f}, 5.5f, 10.0f, false},
    {"after craters", 240, 130, {600.0f, 600.0f, 2.0f, 0.0f}, 0.7f, 5.0f, true},
    {"one column", 1, 40, {10.0f, 20.0f, 3.0f, 0.0f}, 3.0f, 12.0f, false},
};

class TerrainKernels : public TerrainAgainstReference, public testing::WithParamInterface<KernelCase> {
protected:
    // Digs bowls ahead of the eye the way a bomb does: heights lowered,
    // then the quads refreshed texel by texel; returns what to put back.
    static std::vector<std::pair<int32_t, Texel>> DigCraters(Vec4 eye, Vec4 ahead)
    {
        std::vector<std::pair<int32_t, Texel>> dug;
        for (float distance : {6.0f, 14.0f, 30.0f})
            for (int32_t i = -4; i <= 4; i++)
                for (int32_t j = -4; j <= 4; j++) {
                    const int32_t tx = (int32_t)(eye.x + distance * ahead.x) + i;
                    const int32_t ty = (int32_t)(eye.y + distance * ahead.y) + j;
                    Texel& texel = world.TerrainMap[TexelIndex(tx, ty)];
                    // The bowls at 6 and 14 overlap, so one texel can be recorded twice, the
                    // second time with a height already lowered.
                    dug.push_back({TexelIndex(tx, ty), texel});
                    // The divisor cycles through 2, 3 and 4: a height of 200 becomes 100 at the
                    // centre, 66 one texel beside it and 50 diagonally.
                    texel.height = (uint8_t)(texel.height / (2 + (i * i + j * j) % 3));
                    RefreshHeightQuads(world, tx, ty);
                }
        return dug;
    }

    static void Restore(const std::vector<std::pair<int32_t, Texel>>& dug)
    {
        // Backwards, so a texel recorded twice ends with its oldest, undamaged value.
        for (auto it = dug.rbegin(); it != dug.rend(); ++it) {
            world.TerrainMap[it->first] = it->second;
            // Splitting the index this way relies on TexelIndex being tx * TERRAIN_SIZE + ty.
            RefreshHeightQuads(world, it->first / TERRAIN_SIZE, it->first % TERRAIN_SIZE);
        }
    }
};

TEST_P(TerrainKernels, EveryKernelLeavesThePlainMarchsBuffers)
{
    const KernelCase c = GetParam();
    const Vec4 ahead = {-std::sin(c.yaw), std::cos(c.yaw), 0.0f, 0.0f};
    Vec4 eye = c.eye;
    // Read before the craters are dug, so the eye's height is measured from the original ground.
    eye.z += TerrainHeightAt(world, eye.x, eye.y);
    const auto dug = c.craters ? DigCraters(eye, ahead) : std::vector<std::pair<int32_t, Texel>>{};
    UseSettings(100, c.waterlevel);
    TestScreen reference(c.width, c.height);
    ReferenceRenderTerrain(world, eye, ahead, reference.frame);
    int kernels = 0;
    for (MarchKernel kernel : {MarchKernelScalar, MarchKernelSse2, MarchKernelAvx2}) {
        if (!MarchKernelAvailable(kernel))
            continue;
        kernels++;
        SCOPED_TRACE(testing::Message() << "kernel " << kernel);
        TestScreen fast(c.width, c.height);
        RenderTerrainWith(kernel, world, eye, ahead, fast.frame);
        const size_t n = fast.depth.size();
        EXPECT_EQ(FirstDifference(fast.scene.data(), reference.scene.data(), n, sizeof(Pixel)), n);
        EXPECT_EQ(FirstDifference(fast.depth.data(), reference.depth.data(), n, sizeof(float)), n);
        EXPECT_EQ(FirstDifference(fast.position.data(), reference.position.data(), n, sizeof(Vec4)), n);
        EXPECT_EQ(FirstDifference(fast.normal.data(), reference.normal.data(), n, sizeof(Vec4)), n);
    }
    // The EXPECT checks above do not leave the function, so this line is reached after a mismatch
    // too. An ASSERT there would leave craters in the shared world.
    Restore(dug);
    EXPECT_GE(kernels, 1);
    int drawn = 0;
    for (size_t p = 0; p < reference.depth.size(); p++)
        drawn += !reference.Untouched(p);
    EXPECT_GT(drawn, c.width * c.height / 8) << "the case shows too little terrain to compare";
}

INSTANTIATE_TEST_SUITE_P(Views, TerrainKernels, testing::ValuesIn(KERNEL_CASES));

}  // namespace
