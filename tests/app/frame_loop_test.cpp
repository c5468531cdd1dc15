#include "app/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_size.h"
#include "core/frame_clock.h"
#include "core/player.h"
#include "core/settings.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "render/picture_fixture.h"
#include "render/terrain_fixture.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t W = 80;
constexpr int32_t H = 25;
constexpr float WATER = 5.0f;
constexpr float TWO_PI_F = 6.2831855f;

// What the scene buffers held when a frame was handed over.
struct SceneShot {
    float dt;
    std::vector<Pixel> scene;
    std::vector<float> depth;
    std::vector<Vec4> position;
    std::vector<Vec4> normal;
    int32_t throwing;

    size_t At(int32_t column, int32_t row) const { return (size_t)row * W + column; }
    int32_t CodeAt(int32_t column, int32_t row) const { return CodeOf(scene[At(column, row)]); }
};

class FrameLoop : public testing::Test {
protected:
    TestCatalogue catalogue;
    std::vector<WorldObject> objects{4};
    std::vector<SceneShot> shots;
    Session session;
    World& world = session.world;
    FrameClock& clock = session.clock;

    static void SetUpTestSuite() { SetUpSettings(); }

    static void SetUpSettings()
    {
        Settings = SettingsRecord{};
        Settings.view_dist = 100;
        Settings.waterlevel = WATER;
        Settings.L_Light_Abmient = 1.0f;
        for (auto& set : Settings.MonsterFrameCounts)
            for (int32_t& count : set)
                count = 8;
        Settings.MonsterFrameCounts[8][9] = 6;
    }

    void SetUp() override
    {
        ChangeFrameSize(session.presenter, session.colors, W, H, session.frame);
        HeadlessReset();
        FillFlatTerrain(world, 8, {40, 50, 60});  // height 2.0, under the water
        // Picture column x shows code x, so the panorama's placement can be read.
        catalogue.pictures.emplace_back(5 * W, 10, [](int32_t column, int32_t top) {
            return column == 0 && top == 9 ? KEY_COLOUR : CodeColour(column);
        });
        session.assets = catalogue.assets;
        session.assets.BackgroundImage = &catalogue.pictures.back().image;
        world.WorldObjects = objects.data();
        world.ObjectCount = 0;
        world.player = PlayerRecord{};
        world.player.position = {1000.0f, 1000.0f, WATER + 2.0f, 0.0f};
        world.player.hp = 100;
    }

    void TearDown() override { HeadlessReset(); }

    // Runs the loop; each hand-over is recorded, then `atFrame` may change
    // the game. A game still running after `limit` frames is ended.
    void Run(int limit = 10, std::function<void(uint64_t)> atFrame = nullptr)
    {
        HeadlessSetHandOverHook([this, limit, atFrame](uint64_t number, const Cell*, int32_t, int32_t) {
            const Frame& frame = session.frame;
            shots.push_back({clock.dt, frame.ScenePixels, frame.DepthBuffer, frame.PositionBuffer, frame.NormalBuffer,
                             world.player.throwing});
            if (atFrame)
                atFrame(number);
            if ((int)number >= limit)
                world.player.hp = 0;
        });
        RunFrameLoop(session);
    }
};

struct EndCase {
    int32_t hp, frags;
    int frames;  // until the end test lets the loop return
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << "hp " << c.hp << " frags " << c.frags; }

class FrameLoopEnd : public FrameLoop, public testing::WithParamInterface<EndCase> {};

TEST_P(FrameLoopEnd, EndsAtTheEndOfTheFrameThatWinsOrLoses)
{
    const EndCase c = GetParam();
    world.player.hp = c.hp;
    world.player.frags = c.frags;
    Run(3);
    EXPECT_EQ(shots.size(), (size_t)c.frames);
}

INSTANTIATE_TEST_SUITE_P(Ends, FrameLoopEnd,
                         testing::Values(EndCase{100, 1000, 1}, EndCase{0, 1000, 1}, EndCase{-20, 1000, 1},
                                         EndCase{0, 0, 1}, EndCase{-3, 999, 1}, EndCase{1, 999, 3},
                                         EndCase{100, 1500, 1}));

TEST_F(FrameLoop, FirstFrameHasNoTimeThenTheClockRuns)
{
    HeadlessSetClock(0xFFFFFFF0u);  // the counter wraps during the game
    HeadlessSetClockStep(40);
    Run(3);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].dt, 0.0f);
    EXPECT_FLOAT_EQ(shots[1].dt, 0.4f);
    EXPECT_FLOAT_EQ(shots[2].dt, 0.4f);
    EXPECT_EQ(clock.frameTimeNow, 0xFFFFFFF0u + 120u);
}

// Wherever the pointer was left before the game, its first pass turns by
// nothing; motion in play turns as ever.
TEST_F(FrameLoop, AGameStartsFacingItsYawWhereverThePointerWas)
{
    HeadlessMoveCursor(300, -200);
    float yawAfterFirstPass = -1.0f;
    Run(2, [this, &yawAfterFirstPass](uint64_t frame) {
        if (frame == 2) {
            yawAfterFirstPass = world.player.yaw;
            HeadlessMoveCursor(-10, 0);
        }
    });
    EXPECT_EQ(yawAfterFirstPass, 0.0f);
    EXPECT_NEAR(world.player.yaw, 0.1f, 1e-5f);
}

// The harness's clock readings: one set per frame while there is room, in
// the order of the steps, none once it is full.
TEST_F(FrameLoop, EachFrameLeavesItsStepReadingsWhileThereIsRoom)
{
    std::vector<FrameTimes> frames(3);
    for (FrameTimes& frame : frames)
        std::fill(std::begin(frame.at), std::end(frame.at), -1);
    session.frame_log = {frames.data(), 2, 0};
    Run(4);
    ASSERT_EQ(shots.size(), 4u);
    for (int f = 0; f < 2; f++) {
        EXPECT_GT(frames[f].at[StepFrameStart], 0) << f;
        for (int step = 1; step < FrameStepCount; step++)
            EXPECT_LE(frames[f].at[step - 1], frames[f].at[step]) << "frame " << f << " step " << step;
    }
    EXPECT_LE(frames[0].at[StepFrameEnd], frames[1].at[StepFrameStart]);
    EXPECT_EQ(frames[2].at[StepFrameStart], -1);
    EXPECT_EQ(frames[2].at[StepFrameEnd], -1);
}

// The panorama shows in the top row, far above the water's horizon.
std::vector<int32_t> TopRowCodes(const SceneShot& shot)
{
    std::vector<int32_t> codes;
    for (int32_t column = 0; column < W; column++)
        codes.push_back(shot.CodeAt(column, 0));
    return codes;
}

struct PanoramaCase {
    float yaw;
    int32_t left_first;  // picture column shown at screen column 0
    int32_t left_last;   // last screen column of the copy at the left edge
    int32_t right_edge;  // screen column of the other copy's left edge
};
void PrintTo(const PanoramaCase& c, std::ostream* os) { *os << "yaw " << c.yaw; }

class FramePanorama : public FrameLoop, public testing::WithParamInterface<PanoramaCase> {};

TEST_P(FramePanorama, TwoCopiesOfTheStripCoverTheScreen)
{
    const PanoramaCase c = GetParam();
    world.player.yaw = c.yaw;
    world.player.hp = 0;
    Run();
    const std::vector<int32_t> codes = TopRowCodes(shots[0]);
    for (int32_t column = 0; column < W; column++) {
        const int32_t want = column <= c.left_last ? c.left_first + column : column - c.right_edge;
        EXPECT_EQ(codes[column], want) << column;
    }
    const size_t corner = shots[0].At(W - 1, 0);
    EXPECT_EQ(shots[0].depth[corner], 100.0f);
    EXPECT_EQ(shots[0].position[corner].x, 0.0f);
    EXPECT_EQ(shots[0].position[corner].z, 0.0f);
    EXPECT_NEAR(shots[0].normal[corner].x, std::sin(c.yaw), 1e-6f);
    EXPECT_NEAR(shots[0].normal[corner].y, -std::cos(c.yaw), 1e-6f);
}

// The strip is 5 x 80 = 400 wide; B = 400 yaw / 2 pi. At B = 30.5 both
// copies show, the left one drawn last over the shared column 30.
INSTANTIATE_TEST_SUITE_P(
    Yaws, FramePanorama,
    testing::Values(PanoramaCase{0.0f, 0, W - 1, W},
                    PanoramaCase{std::nextafter(TWO_PI_F, 0.0f), 0, W - 1, W},
                    PanoramaCase{(400.0f - 10.5f) / 400.0f * TWO_PI_F, 10, W - 1, W},
                    PanoramaCase{30.5f / 400.0f * TWO_PI_F, 369, 30, 30}));

// The figure is the nearest thing drawn: depth 3 ahead of the eye.
std::vector<size_t> FigurePixels(const SceneShot& shot)
{
    std::vector<size_t> pixels;
    for (size_t p = 0; p < shot.depth.size(); p++)
        if (std::fabs(shot.depth[p] - 3.0f) < 1e-4f)
            pixels.push_back(p);
    return pixels;
}

TEST_F(FrameLoop, FigureStandsOnTheWaterSurfaceNotTheSeaFloor)
{
    world.player.yaw = 0.9f;
    world.player.move_heading = 0.9f;
    world.player.figure_time = 3.7f;
    world.player.hp = 0;
    Run();
    const SceneShot& shot = shots[0];
    const std::vector<size_t> pixels = FigurePixels(shot);
    // 25 rows high, 33 wide, cut by the bottom edge.
    ASSERT_GT(pixels.size(), 300u);
    for (size_t p : pixels) {
        EXPECT_FLOAT_EQ(shot.position[p].z, WATER + 0.01f);
        EXPECT_NEAR(shot.position[p].x, 1000.0f - 3.0f * std::sin(0.9f), 1e-3f);
        EXPECT_NEAR(shot.position[p].y, 1000.0f + 3.0f * std::cos(0.9f), 1e-3f);
        EXPECT_EQ(shot.normal[p].z, 0.0f);
    }
    // Walking forward shows the figure's back, animation 4, frame 3.
    EXPECT_EQ(shot.CodeAt(W / 2, H - 5), MonsterCode(8, 4, 3));
}

TEST_F(FrameLoop, FigureOnDryLandStandsOnTheGround)
{
    FillFlatTerrain(world, 40, {40, 50, 60});  // height 10.0
    world.player.position.z = 13.5f;
    world.player.hp = 0;
    Run();
    const std::vector<size_t> pixels = FigurePixels(shots[0]);
    ASSERT_FALSE(pixels.empty());
    for (size_t p : pixels)
        EXPECT_FLOAT_EQ(shots[0].position[p].z, 10.01f);
}

TEST_F(FrameLoop, ThrowAnimationRunsUntilItsFramesArePlayed)
{
    HeadlessSetClockStep(40);  // dt 0.4: the figure's clock gains 0.6 a frame
    world.player.throwing = 1;
    world.player.figure_time = 5.0f;
    Run(3);
    ASSERT_EQ(shots.size(), 3u);
    // 5.0, then 5.6: still the throw; 6.2 passes the 6 frames of animation 9.
    EXPECT_EQ(shots[0].CodeAt(W / 2, H - 5), MonsterCode(8, 9, 5));
    EXPECT_EQ(shots[1].CodeAt(W / 2, H - 5), MonsterCode(8, 9, 5));
    EXPECT_EQ(shots[1].throwing, 1);
    EXPECT_EQ(shots[2].throwing, 0);
    EXPECT_EQ(shots[2].CodeAt(W / 2, H - 5), MonsterCode(8, 4, 6));
}

// The records beside the world start as the program does: no throw
// waiting, no damping, no frame rates, no flash, no game ended.
TEST(Session, ANewSessionHasTheValuesTheProgramStartsWith)
{
    const Session session;
    EXPECT_EQ(session.control.throw_cooldown, 0.0f);
    EXPECT_EQ(session.control.move_damping, 0.0f);
    for (const float rate : session.hud.fps_history)
        EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(session.hud.fps_slot, 0);
    EXPECT_EQ(session.flash.timer, 0.0f);
    EXPECT_EQ(session.clock.dt, 0.0f);
    EXPECT_EQ(session.frame_log.capacity, 0);
    EXPECT_EQ(session.games_ended, 0u);
    EXPECT_TRUE(session.world.near_monster);
}

}  // namespace
