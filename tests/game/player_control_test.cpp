/*
 * Feeds keys and cursor movement from the headless platform through whole input passes and checks
 * what becomes of the player, the damping, the throw cooldown and the bombs. A test sets world and
 * control, holds keys, runs InputPass and compares the results. Position, yaw and figure time live
 * in world.player, while damping and cooldown live in control, and both carry over from one pass
 * to the next. Key state belongs to the platform, so a test that loops over cases lets its key go
 * before the next one.
 */
#include <cmath>
#include <set>

#include "core/vector_math.h"
#include "game/bombs.h"
#include "game_fixture.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "world/assets.h"
#include "world/world.h"

class PlayerControlTest : public GameTest {
protected:
    void Hold(int key) { HeadlessSetKey(key, true); }
    void Release(int key) { HeadlessSetKey(key, false); }
    // Both halves of a pass, with no menu between them.
    void InputPass() { ApplyPlayerInput(world, control, ReadPlayerInput(world, dt), dt); }

    // Horizontal distance only, as the eye's height follows the ground. It knows nothing of the
    // map's wrap, so the walk must stay clear of the edges.
    float StepLength(Vec4 before)
    {
        float dx = world.player.position.x - before.x;
        float dy = world.player.position.y - before.y;
        return std::sqrt(dx * dx + dy * dy);
    }
};

struct KeyCase {
    int key;
    float dx, dy;        // expected walk at yaw 0, dt 1, no damping
    float heading;       // expected move_heading
    float yaw;           // expected yaw after the pass
};

TEST_F(PlayerControlTest, EveryKeyOfEveryGroupWalksOrTurnsItsWay)
{
    // A right turn from yaw 0 gives -0.2, which wraps to just under a full turn.
    const float turnedRight = TWO_PI - 0.2f;
    const KeyCase cases[] = {
        {KeyUp, 0, 0.6f, 0, 0},        {'W', 0, 0.6f, 0, 0},
        {KeyDown, 0, -0.6f, PI, 0},    {'S', 0, -0.6f, PI, 0},
        {'Z', -0.6f, 0, HALF_PI, 0},   {'A', -0.6f, 0, HALF_PI, 0},
        {'X', 0.6f, 0, -HALF_PI, 0},   {'D', 0.6f, 0, -HALF_PI, 0},
        {KeyLeft, 0, 0, -1, 0.2f},     {'Q', 0, 0, -1, 0.2f},
        {KeyRight, 0, 0, -1, turnedRight}, {'E', 0, 0, -1, turnedRight},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        // No walk key sets -1, so finding it afterwards shows that turning leaves move_heading
        // alone.
        world.player.move_heading = -1;
        Hold(c.key);
        InputPass();
        EXPECT_NEAR(world.player.position.x, 1024.0f + c.dx, 1e-4);
        EXPECT_NEAR(world.player.position.y, 1024.0f + c.dy, 1e-4);
        EXPECT_FLOAT_EQ(world.player.move_heading, c.heading);
        EXPECT_NEAR(world.player.yaw, c.yaw, 1e-6);
        // Turning advances the figure's time by dt just as walking does.
        EXPECT_FLOAT_EQ(world.player.figure_time, 1.0f);
        Release(c.key);
    }
}

TEST_F(PlayerControlTest, TwoWalkGroupsMoveOnlyByTheLastButBothDamp)
{
    Hold(KeyUp);
    Hold('A');
    InputPass();
    // The sideways step replaces the forward one instead of adding to it, and has its full 0.6:
    // damping gathered in this pass does not shorten this pass's step.
    EXPECT_NEAR(world.player.position.x, 1024.0f - 0.6f, 1e-4);
    EXPECT_NEAR(world.player.position.y, 1024.0f, 1e-4);
    EXPECT_FLOAT_EQ(control.move_damping, 2.0f);
    EXPECT_FLOAT_EQ(world.player.figure_time, 2.0f);
    EXPECT_FLOAT_EQ(world.player.move_heading, HALF_PI);
}

// While the first key of a group is held the second is not asked for, so a
// tap of the second key is still pending when the first is let go.
TEST_F(PlayerControlTest, SecondKeyIsAskedForOnlyWithoutTheFirst)
{
    // Pressed and let go with no pass between, W leaves nothing but a pending tap.
    Hold('W');
    Release('W');
    Hold(KeyUp);
    InputPass();
    Release(KeyUp);
    float y = world.player.position.y;
    InputPass();
    // The tap alone is good for one step; the pass after it finds nothing left and stands still.
    EXPECT_GT(world.player.position.y, y + 0.3f);
    y = world.player.position.y;
    InputPass();
    EXPECT_FLOAT_EQ(world.player.position.y, y);
}

struct WaterCase {
    uint8_t ahead;  // height byte of every texel from column 1025 on
    bool walks;
};

TEST_F(PlayerControlTest, WaterRefusesTheMoveButDampingAndFigureStillGrow)
{
    // A height byte is worth 0.25, and water stands at 5.0. 19 gives 4.75 and is refused; 20 gives
    // exactly 5.0, which still counts as dry.
    const WaterCase cases[] = {{0, false}, {19, false}, {20, true}, {DRY_HEIGHT, true}};
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(c.ahead);
        SetUp();
        ShapeGround([&](int32_t, int32_t ty) { return ty >= 1025 ? c.ahead : DRY_HEIGHT; });
        // A step of 0.6 ends at 1025.2, past the first changed column, so the height there is the
        // one under test.
        world.player.position.y = 1024.6f;
        Hold(KeyUp);
        InputPass();
        EXPECT_EQ(world.player.position.y > 1025.0f, c.walks);
        EXPECT_FLOAT_EQ(world.player.position.x, 1024.0f);
        EXPECT_FLOAT_EQ(control.move_damping, 1.0f);
        EXPECT_FLOAT_EQ(world.player.figure_time, 1.0f);
        Release(KeyUp);
    }
}

struct DampingCase {
    float damping;
    float step;
};

TEST_F(PlayerControlTest, DampingShortensTheStepDownToATenth)
{
    // The step is 0.6 * (1 - 0.009 * damping): 20 leaves 0.82 of it and 100 leaves a tenth.
    const DampingCase cases[] = {{0, 0.6f}, {20, 0.6f * 0.82f}, {100, 0.06f}};
    for (const DampingCase& c : cases) {
        SCOPED_TRACE(c.damping);
        SetUp();
        control.move_damping = c.damping;
        Hold(KeyUp);
        Vec4 before = world.player.position;
        InputPass();
        EXPECT_NEAR(StepLength(before), c.step, 1e-4);
        Release(KeyUp);
    }
}

TEST_F(PlayerControlTest, WalkingAtTenFramesASecondSettlesTheDampingAtTwenty)
{
    Hold(KeyUp);
    Vec4 before = world.player.position;
    for (int pass = 0; pass < 300; pass++) {
        // Taken anew each pass, so that StepLength below measures the last step and not the whole
        // walk.
        before = world.player.position;
        InputPass();
    }
    // Walking adds 1 a pass at dt 1, and at 20 the damping loses just as much, so it stays there.
    EXPECT_NEAR(control.move_damping, 20.0f, 1e-3);
    EXPECT_NEAR(StepLength(before), 0.6f * 0.82f, 1e-4);
}

TEST_F(PlayerControlTest, DampingIsCappedAtOneHundred)
{
    control.move_damping = 100.0f;
    // At dt 10 the two held groups add more than fades in the pass, so without the cap the sum
    // would go past 100.
    dt = 10.0f;
    Hold(KeyUp);
    Hold(KeyDown);
    InputPass();
    EXPECT_FLOAT_EQ(control.move_damping, 100.0f);
}

struct MouseCase {
    int32_t dx;
    float yaw_before;
    float yaw_after;
};

TEST_F(PlayerControlTest, MouseTurnsByItsOffsetFromTheCentreWhateverDtIs)
{
    // A pixel turns by 0.01, and moving right lowers the yaw: 100 takes 2.0 to 1.0, and takes 0.5
    // to -0.5, which wraps.
    const MouseCase cases[] = {{0, 1.0f, 1.0f}, {100, 2.0f, 1.0f}, {-50, 1.0f, 1.5f}, {100, 0.5f, TWO_PI - 0.5f}};
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.dx);
        SetUp();
        // Key turns would vanish at dt 0, so any turn seen here comes from the mouse.
        dt = 0.0f;
        world.player.yaw = c.yaw_before;
        HeadlessMoveCursor(c.dx, 37);
        InputPass();
        EXPECT_NEAR(world.player.yaw, c.yaw_after, 1e-5);
        int32_t x, y;
        PlatformGetCursor(&x, &y);
        // The cursor goes back to the centre on both axes. Left where it was, the same offset
        // would turn the player again in the next pass.
        EXPECT_EQ(x, PlatformDesktopWidth() / 2);
        EXPECT_EQ(y, PlatformDesktopHeight() / 2);
    }
}

struct WrapCase {
    float before;
    float after;
};

TEST_F(PlayerControlTest, YawWrapsIntoOneTurn)
{
    // A full turn becomes 0, so the range holds 0 but not TWO_PI.
    const WrapCase cases[] = {{TWO_PI, 0.0f}, {-0.1f, TWO_PI - 0.1f}, {7.0f, 7.0f - TWO_PI}, {3.0f, 3.0f}};
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.before);
        world.player.yaw = c.before;
        InputPass();
        EXPECT_FLOAT_EQ(world.player.yaw, c.after);
        EXPECT_GE(world.player.yaw, 0.0f);
        EXPECT_LT(world.player.yaw, TWO_PI);
    }
}

TEST_F(PlayerControlTest, PositionWrapsIntoTheWorldWithBothEndsAllowed)
{
    // Unlike the yaw, a position of exactly 2048 is kept; only beyond it is 2048 taken off, so
    // 2048.5 becomes 0.5.
    const WrapCase cases[] = {{2048.0f, 2048.0f}, {2048.5f, 0.5f}, {-0.25f, 2047.75f}, {0.0f, 0.0f}};
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.before);
        world.player.position.x = c.before;
        world.player.position.y = 100.0f;
        InputPass();
        EXPECT_FLOAT_EQ(world.player.position.x, c.after);
        world.player.position.x = 100.0f;
        world.player.position.y = c.before;
        InputPass();
        EXPECT_FLOAT_EQ(world.player.position.y, c.after);
    }
}

struct EyeCase {
    uint8_t ground;
    float eye;
};

TEST_F(PlayerControlTest, EyeStaysAboveGroundAndNeverSinksBelowTheWaterFloor)
{
    // Water at 5.0: the eye stays at least 7.0 high.
    const EyeCase cases[] = {{DRY_HEIGHT, DRY_GROUND + 3.5f}, {16, 7.5f}, {14, 7.0f}, {12, 7.0f}, {0, 7.0f}};
    // The eye stands 3.5 above the ground: byte 16 is 4.0 high and gives 7.5, 14 gives exactly
    // 7.0, and 12 would give 6.5 but is held at 7.0.
    for (const EyeCase& c : cases) {
        SCOPED_TRACE(c.ground);
        ShapeGround([&](int32_t, int32_t) { return c.ground; });
        // Starting far too high shows that a pass also brings the eye down, in one go, and does
        // not merely lift it.
        world.player.position.z = 50.0f;
        InputPass();
        EXPECT_FLOAT_EQ(world.player.position.z, c.eye);
    }
}

TEST_F(PlayerControlTest, WalkingOutOfDeepWaterOntoDryGroundIsAllowed)
{
    ShapeGround([](int32_t, int32_t ty) { return ty >= 1025 ? DRY_HEIGHT : (uint8_t)0; });
    // The start is on the wet side and the step ends at 1025.1. The ground where the step ends
    // decides, so a player standing in water can get out.
    world.player.position.y = 1024.5f;
    Hold(KeyUp);
    InputPass();
    EXPECT_FLOAT_EQ(world.player.position.y, 1025.1f);
}

TEST_F(PlayerControlTest, HoldingSpaceThrowsAtOnceThenEveryFiveDtUnits)
{
    dt = 0.5f;
    world.player.yaw = 1.0f;
    Hold(KeySpace);
    std::set<int> throwPasses;
    for (int pass = 0; pass <= 30; pass++) {
        // Set anew each pass, so that a 0 afterwards can only come from a throw.
        world.player.figure_time = 3.0f;
        int32_t count = world.ObjectCount;
        InputPass();
        if (world.ObjectCount > count) {
            throwPasses.insert(pass);
            EXPECT_EQ(world.player.throwing, 1);
            EXPECT_EQ(world.player.figure_time, 0.0f);
        }
        // Holding space turns the figure to the yaw in each pass, whether or not a bomb leaves.
        EXPECT_FLOAT_EQ(world.player.move_heading, 1.0f);
    }
    // A cooldown of 5.0 at 0.5 a pass is ten passes, and halves reach zero without rounding error.
    EXPECT_EQ(throwPasses, (std::set<int>{0, 10, 20, 30}));
    // The throw in pass 30 started a new 5.0, and that same pass already took off 0.5.
    EXPECT_FLOAT_EQ(control.throw_cooldown, 4.5f);
    Release(KeySpace);
    InputPass();
    // The cooldown runs on with the key up.
    EXPECT_FLOAT_EQ(control.throw_cooldown, 4.0f);
}

struct ThrowCase {
    float yaw;
    Vec4 bomb;      // where the bomb starts
    float vx, vy;   // its horizontal speed
};

TEST_F(PlayerControlTest, BombLeavesBesideTheFigureOneAboveTheGround)
{
    // The bomb starts 3.0 ahead and 0.5 to the right. At yaw HALF_PI ahead is -x and right is +y,
    // hence 1024 - 3 and 1024 + 0.5.
    const ThrowCase cases[] = {
        {0.0f, {1024.5f, 1027.0f, DRY_GROUND + 1.0f, 0.0f}, 0.0f, 2.0f},
        {HALF_PI, {1021.0f, 1024.5f, DRY_GROUND + 1.0f, 0.0f}, -2.0f, 0.0f},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.yaw);
        SetUp();
        Settings.L_BombThrowHor = 2.0f;
        Settings.L_BombThrowVert = 0.75f;
        world.player.yaw = c.yaw;
        // Called directly instead of through a pass, so the fuse still has its full 3.0 and the
        // velocity is as thrown.
        ThrowBomb(world);
        ASSERT_EQ(world.ObjectCount, 1);
        const WorldObject& bomb = world.WorldObjects[0];
        EXPECT_EQ(bomb.kind, KindBomb);
        EXPECT_NEAR(bomb.position.x, c.bomb.x, 1e-4);
        EXPECT_NEAR(bomb.position.y, c.bomb.y, 1e-4);
        EXPECT_FLOAT_EQ(bomb.position.z, c.bomb.z);
        EXPECT_FLOAT_EQ(bomb.fuse, 3.0f);
        EXPECT_NEAR(bomb.velocity.x, c.vx, 1e-6);
        EXPECT_NEAR(bomb.velocity.y, c.vy, 1e-6);
        EXPECT_FLOAT_EQ(bomb.velocity.z, 0.75f);
    }
}

// The block is exactly as large as its capacity, so a write past it would
// be caught by the address sanitizer.
TEST_F(PlayerControlTest, AFullBlockRefusesTheThrow)
{
    std::vector<WorldObject> full(3);
    // The world only points into the vector, so full must neither grow nor go away while the world
    // is in use.
    world.WorldObjects = full.data();
    world.ObjectCapacity = 3;
    world.ObjectCount = 3;
    Hold(KeySpace);
    InputPass();
    EXPECT_EQ(world.ObjectCount, 3);
    // The refused throw still plays the throwing figure and starts the cooldown, 5.0 less this
    // pass's 1.0. Holding space at a full block therefore does not try again each pass.
    EXPECT_EQ(world.player.throwing, 1);
    EXPECT_FLOAT_EQ(control.throw_cooldown, 4.0f);
}
