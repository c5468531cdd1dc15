/*
 * Runs the game-over and victory screens on the headless backend and checks their frames, rests
 * and return. Each call blocks until ENTER, so the key is held or scheduled beforehand. The
 * fixture's hooks tap it at the chosen hand-over and fill frames and rests, which are read
 * afterwards.
 */
#include "screens/end_screens.h"

#include <functional>

#include "console/hud.h"
#include "screen_fixture.h"
#include "screens/screen_picture.h"
#include "world/world.h"

namespace {

using EndScreensTest = ScreenTest;

TEST_F(EndScreensTest, EnterAlreadyHeldShowsOneFrame)
{
    // Never released, so the second screen finds it held too.
    HeadlessSetKey(KeyEnter, true);
    ShowVictory(world, assets, audio, presenter, colors, frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].At(0, 0), VICTORY_CELL);

    ShowGameOver(world, assets, audio, hud, clock, presenter, colors, frame);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].At(24, 79), GAME_OVER_CELL);
    EXPECT_TRUE(rests.empty());
}

TEST_F(EndScreensTest, RestBetweenLooksButNotAfterEnter)
{
    const std::function<void()> shows[] = {[this] { ShowGameOver(world, assets, audio, hud, clock, presenter, colors, frame); },
                                           [this] { ShowVictory(world, assets, audio, presenter, colors, frame); }};
    for (const auto& show : shows) {
        frames.clear();
        rests.clear();
        // The hand-over count runs on across both shows, so the tap is set relative to it: frame
        // 3, then 6.
        TapAt(HeadlessFramesHandedOver() + 3, KeyEnter);
        show();
        ASSERT_EQ(frames.size(), 3u);
        ASSERT_EQ(rests.size(), 2u);
        for (size_t i = 0; i < rests.size(); i++) {
            // With 3 frames handed over, the rests follow frames 1 and 2; none follows the last.
            EXPECT_EQ(rests[i].after_frame, HeadlessFramesHandedOver() - 2 + i);
            EXPECT_EQ(rests[i].milliseconds, SCREEN_REST_MS);
        }
    }
}

TEST_F(EndScreensTest, GameOverShowsTheFinalCountsUntilEnter)
{
    world.player.hp = -3;
    world.player.frags = 37;
    world.player.position = {512.7f, 99.2f, 20.0f, 0.0f};
    clock.frameTimePrev = 4000;
    clock.frameTimeNow = 4000;
    TapAt(3, KeyEnter);
    ShowGameOver(world, assets, audio, hud, clock, presenter, colors, frame);

    ASSERT_EQ(frames.size(), 3u);
    // This local hides the fixture's hud, so it must come after the call. It stops before the FPS
    // figure, which is not checked.
    const std::string hud = "HP:-3  FRAGS:37  monsters left:963  ammo: unlimited  FPS:";
    for (const RecordedFrame& shown : frames) {
        EXPECT_EQ(shown.Text(0, 0, (int32_t)hud.size()), hud);
        EXPECT_EQ(shown.At(0, 0).attribute, TEXT_ATTRIBUTE);
        EXPECT_EQ(shown.At(0, 79), GAME_OVER_CELL);
        EXPECT_EQ(shown.At(1, 0), GAME_OVER_CELL);
    }
    EXPECT_EQ(clock.frameTimePrev, 4000u);
    EXPECT_EQ(clock.frameTimeNow, 4000u);
}

TEST_F(EndScreensTest, VictoryHasNoHudLine)
{
    TapAt(2, KeyEnter);
    ShowVictory(world, assets, audio, presenter, colors, frame);

    ASSERT_EQ(frames.size(), 2u);
    for (const RecordedFrame& shown : frames) {
        EXPECT_FALSE(shown.HasText());
        EXPECT_EQ(shown.At(0, 0), VICTORY_CELL);
    }
}

}  // namespace
