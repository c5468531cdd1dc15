#include "app/frame_loop.h"
#include "console/console_size.h"
#include "frame/frame.h"
#include "game/game_fixture.h"
#include "platform/keys.h"
#include "world/assets.h"
#include "world/world.h"

// The start menu opened from play draws into the game's frame.
class MenuFromPlay : public GameTest {
protected:
    FrameClock clock{0, 0, dt};
    Presenter presenter;
    CellColors colors = BlankCellColors();
    Frame frame;
};

// The menu resets dt; the steps taken before it still carry this pass's walk.
TEST_F(MenuFromPlay, AfterTheMenuTurningAndDampingUseDtZeroButTheWalkDoesNot)
{
    uint8_t black[4] = {};
    Image title = {1, 1, 4, black, black};
    Assets assets = {};
    assets.TitleImages[0] = assets.TitleImages[1] = &title;
    ChangeFrameSize(presenter, colors, 4, 2, frame);
    control.move_damping = 10.0f;
    HeadlessSetKey(KeyEscape, true);
    HeadlessSetKey(KeyUp, true);
    HeadlessSetKey(KeyLeft, true);
    UpdatePlayerInput(world, assets, audio, control, clock, presenter, colors, frame);
    EXPECT_EQ(clock.dt, 0.0f);
    EXPECT_NEAR(world.player.position.y, 1024.0f + 0.6f * 0.91f, 1e-4);
    EXPECT_FLOAT_EQ(control.move_damping, 9.5f);
    EXPECT_EQ(world.player.yaw, 0.0f);
    EXPECT_EQ(world.player.figure_time, 0.0f);
}

// The pointer moved while the menu was open (a player reaching for
// something else) does not turn play when it comes back.
TEST_F(MenuFromPlay, ThePointerMovedDuringTheMenuTurnsNothingAfterIt)
{
    uint8_t black[4] = {};
    Image title = {1, 1, 4, black, black};
    Assets assets = {};
    assets.TitleImages[0] = assets.TitleImages[1] = &title;
    ChangeFrameSize(presenter, colors, 4, 2, frame);
    HeadlessSetHandOverHook([](uint64_t, const Cell*, int32_t, int32_t) { HeadlessMoveCursor(150, 20); });
    HeadlessSetKey(KeyEscape, true);
    UpdatePlayerInput(world, assets, audio, control, clock, presenter, colors, frame);
    HeadlessSetHandOverHook(nullptr);
    HeadlessSetKey(KeyEscape, false);
    UpdatePlayerInput(world, assets, audio, control, clock, presenter, colors, frame);
    EXPECT_EQ(world.player.yaw, 0.0f);
}

TEST_F(MenuFromPlay, WithoutEscapeThePassKeepsItsDt)
{
    const Assets assets = {};
    HeadlessSetKey(KeyLeft, true);
    UpdatePlayerInput(world, assets, audio, control, clock, presenter, colors, frame);
    EXPECT_EQ(clock.dt, 1.0f);
    EXPECT_FLOAT_EQ(world.player.yaw, 0.2f);
}
