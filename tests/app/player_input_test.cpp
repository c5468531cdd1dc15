#include "app/frame_loop.h"
#include "console/frame_buffers.h"
#include "core/game_state.h"
#include "game/game_fixture.h"
#include "platform/keys.h"
#include "world/assets.h"

using MenuFromPlay = GameTest;

// The menu resets dt; the steps taken before it still carry this pass's walk.
TEST_F(MenuFromPlay, AfterTheMenuTurningAndDampingUseDtZeroButTheWalkDoesNot)
{
    uint8_t black[4] = {};
    Image title = {1, 1, 4, black, black};
    Assets assets = {};
    assets.TitleImages[0] = assets.TitleImages[1] = &title;
    ChangeFrameSize(4, 2);
    Game.move_damping = 10.0f;
    HeadlessSetKey(KeyEscape, true);
    HeadlessSetKey(KeyUp, true);
    HeadlessSetKey(KeyLeft, true);
    UpdatePlayerInput(assets, audio);
    EXPECT_EQ(dt, 0.0f);
    EXPECT_NEAR(Game.player.position.y, 1024.0f + 0.6f * 0.91f, 1e-4);
    EXPECT_FLOAT_EQ(Game.move_damping, 9.5f);
    EXPECT_EQ(Game.player.yaw, 0.0f);
    EXPECT_EQ(Game.player.figure_time, 0.0f);
}

// The pointer moved while the menu was open (a player reaching for
// something else) does not turn play when it comes back.
TEST_F(MenuFromPlay, ThePointerMovedDuringTheMenuTurnsNothingAfterIt)
{
    uint8_t black[4] = {};
    Image title = {1, 1, 4, black, black};
    Assets assets = {};
    assets.TitleImages[0] = assets.TitleImages[1] = &title;
    ChangeFrameSize(4, 2);
    HeadlessSetHandOverHook([](uint64_t, const Cell*, int32_t, int32_t) { HeadlessMoveCursor(150, 20); });
    HeadlessSetKey(KeyEscape, true);
    UpdatePlayerInput(assets, audio);
    HeadlessSetHandOverHook(nullptr);
    HeadlessSetKey(KeyEscape, false);
    UpdatePlayerInput(assets, audio);
    EXPECT_EQ(Game.player.yaw, 0.0f);
}

TEST_F(MenuFromPlay, WithoutEscapeThePassKeepsItsDt)
{
    const Assets assets = {};
    HeadlessSetKey(KeyLeft, true);
    UpdatePlayerInput(assets, audio);
    EXPECT_EQ(dt, 1.0f);
    EXPECT_FLOAT_EQ(Game.player.yaw, 0.2f);
}
