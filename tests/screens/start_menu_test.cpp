#include "screens/start_menu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "screen_fixture.h"
#include "screens/end_screens.h"
#include "screens/screen_picture.h"
#include "world/world.h"

namespace {

const char* const MENU_LINES[] = {
    "1     - 80x25 ", "2     - 80x50 ", "3     - 120x50", "4     - 160x70",
    "5     - 240x130", "ENTER - START ", "ESC   - EXIT  ",
};

using StartMenuTest = ScreenTest;
using StartMenuDeathTest = ScreenTest;

// The seven lines from (row, column) on, in the text colour, with the
// title picture on either side of each.
void ExpectMenuAt(const RecordedFrame& shown, int32_t row, int32_t column)
{
    for (int line = 0; line < 7; line++) {
        const std::string text = MENU_LINES[line];
        const int32_t length = (int32_t)text.size();
        SCOPED_TRACE("line " + std::to_string(line + 1));
        EXPECT_EQ(shown.Text(row + line, column, length), text);
        for (int32_t x = column; x < column + length; x++)
            EXPECT_EQ(shown.At(row + line, x).attribute, TEXT_ATTRIBUTE) << "column " << x;
        EXPECT_EQ(shown.At(row + line, column - 1), TITLE_0_CELL);
        EXPECT_EQ(shown.At(row + line, column + length), TITLE_0_CELL);
    }
    EXPECT_EQ(shown.At(row - 1, column), TITLE_0_CELL);
    EXPECT_EQ(shown.At(row + 7, column), TITLE_0_CELL);
}

TEST_F(StartMenuTest, ShowsTheMenuOverTheTitleAndStartsOnEnter)
{
    TapAt(3, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 3u);
    const RecordedFrame& shown = frames[0];
    EXPECT_EQ(shown.frame.width, 80);
    EXPECT_EQ(shown.frame.height, 25);
    ExpectMenuAt(shown, 11, 33);
    EXPECT_EQ(shown.At(0, 0), TITLE_0_CELL);
    EXPECT_EQ(shown.At(24, 79), TITLE_0_CELL);
}

TEST_F(StartMenuTest, ChoosingFiveResizesEveryBufferAndMovesTheText)
{
    TapAt(1, '5');
    TapAt(3, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 3u);
    const RecordedFrame& cleared = frames[1];
    ASSERT_EQ(cleared.frame.width, 240);
    ASSERT_EQ(cleared.frame.height, 130);
    for (const Cell& cell : cleared.frame.cells)
        ASSERT_EQ(cell, BLACK_CELL);
    ExpectMenuAt(frames[2], 64, 113);

    EXPECT_EQ(frame.width, 240);
    EXPECT_EQ(frame.height, 130);
    EXPECT_EQ(HeadlessConsoleWidth(), 240);
    EXPECT_EQ(HeadlessConsoleHeight(), 130);
    // Under AddressSanitizer a buffer of the old size fails here.
    const size_t last = 240 * 130 - 1;
    frame.BackCells[last] = presenter.SharedCells[last];
    frame.ScenePixels[last] = frame.LitPixels[last];
    frame.OutputPixels[last] = frame.BloomPixels[last];
    frame.DepthBuffer[last] = 1.0f;
    frame.PositionBuffer[last] = frame.NormalBuffer[last];
}

TEST_F(StartMenuTest, KeysOfOnePassAreAppliedInOrder)
{
    TapAt(1, '4');
    TapAt(1, '2');
    TapAt(4, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1].frame.width * 100 + frames[1].frame.height, 8050);
    EXPECT_EQ(frames[2].frame.width * 100 + frames[2].frame.height, 16070);
    EXPECT_EQ(frame.width, 160);
    EXPECT_EQ(frame.height, 70);
    ExpectMenuAt(frames[3], 34, 73);
}

TEST_F(StartMenuTest, PassedOverThenShown)
{
    RunStartMenu(world, assets, audio, clock, presenter, colors, true, frame);

    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0].HasText());
    EXPECT_EQ(frames[0].At(11, 40), TITLE_0_CELL);

    TapAt(3, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);
    ASSERT_EQ(frames.size(), 3u);
    ExpectMenuAt(frames[1], 11, 33);
}

TEST_F(StartMenuTest, EnterPressedBeforeTheMenuIsDiscarded)
{
    HeadlessSetClock(1000);
    Tap(KeyEnter);
    TapAt(2, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].time_now, 1300u);
}

TEST_F(StartMenuTest, SpacePressedInTheMenuIsNotLeftForPlay)
{
    TapAt(1, KeySpace);
    TapAt(2, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    EXPECT_EQ(PlatformKeyState(KeySpace), 0);
}

TEST_F(StartMenuTest, TitleClockRunsInSecondsAndAlternatesThePictures)
{
    // The first pass measures from the last frame time: five seconds. The
    // frame delta keeps its unit: the menu counts its seconds apart.
    clock.frameTimePrev = 1000;
    clock.dt = 0.7f;
    HeadlessSetClock(5700);
    HeadlessSetClockStep(1000);
    TapAt(18, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 18u);
    EXPECT_EQ(frames[0].dt, 0.7f);
    EXPECT_EQ(frames[1].dt, 0.7f);
    // Title clock 0.5 + 0.1 per frame.
    EXPECT_EQ(frames[0].At(0, 0), TITLE_0_CELL);
    EXPECT_EQ(frames[3].At(0, 0), TITLE_0_CELL);
    EXPECT_EQ(frames[6].At(0, 0), TITLE_1_CELL);
    EXPECT_EQ(frames[14].At(0, 0), TITLE_1_CELL);
    EXPECT_EQ(frames[16].At(0, 0), TITLE_0_CELL);

    // Play resumes with a fresh frame clock.
    EXPECT_EQ(clock.frameTimePrev, PlatformTime());
    EXPECT_EQ(clock.frameTimeNow, PlatformTime());
    EXPECT_EQ(clock.dt, 0.0f);
}

// Looks every SCREEN_REST_MS at most, and no later than just past the
// moment the title changes, ten seconds after the last frame time.
TEST_F(StartMenuTest, RestsBetweenLooksAndWakesForTheNextTitle)
{
    rests_take_time = true;
    HeadlessSetClock(9900 - 300);  // the opening pause
    TapAt(10, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    ASSERT_EQ(frames.size(), 10u);
    ASSERT_EQ(rests.size(), 9u) << "a rest between every two looks, none after ENTER";
    for (size_t i = 0; i < rests.size(); i++) {
        EXPECT_EQ(rests[i].after_frame, i + 1);
        EXPECT_GE(rests[i].milliseconds, 1u);
        EXPECT_LE(rests[i].milliseconds, SCREEN_REST_MS);
    }
    EXPECT_EQ(rests[0].milliseconds, SCREEN_REST_MS);
    size_t changed = 0;
    while (changed < frames.size() && frames[changed].At(0, 0) == TITLE_0_CELL)
        changed++;
    ASSERT_LT(changed, frames.size()) << "the title never changed";
    EXPECT_EQ(frames[changed].At(0, 0), TITLE_1_CELL);
    EXPECT_GE(frames[changed].time_now, 10000u);
    EXPECT_LE(frames[changed].time_now, 10002u) << "the title changed late";
}

TEST_F(StartMenuTest, PictureCoversWhateverTheGameLeft)
{
    const size_t count = 80 * 25;
    for (size_t i = 0; i < count; i++)
        frame.DepthBuffer[i] = 0.5f;
    world.player.yaw = 0.5f;
    TapAt(1, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    EXPECT_EQ(frames[0].At(0, 0), TITLE_0_CELL);
    EXPECT_EQ(frame.DepthBuffer[0], 1.0f);
    EXPECT_EQ(frame.DepthBuffer[count - 80], 10.0f);  // the keyed corner
    // The picture faces the eye: the stored normal points back along the view.
    EXPECT_FLOAT_EQ(frame.NormalBuffer[0].x, std::sin(0.5f));
    EXPECT_FLOAT_EQ(frame.NormalBuffer[0].y, -std::cos(0.5f));
    EXPECT_EQ(frame.NormalBuffer[0].z, 0.0f);
}

TEST_F(StartMenuTest, TextIsCutToATinyFrame)
{
    ChangeFrameSize(presenter, colors, 10, 3, frame);
    frames.clear();
    TapAt(2, KeyEnter);
    RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);

    const RecordedFrame& shown = frames.back();
    // Row 0 from column -2: the first line loses two characters on the left
    // and its last two on the right; lines 4 to 7 fall below the frame.
    EXPECT_EQ(shown.Text(0, 0, 10), std::string(MENU_LINES[0]).substr(2, 10));
    EXPECT_EQ(shown.Text(1, 0, 10), std::string(MENU_LINES[1]).substr(2, 10));
    EXPECT_EQ(shown.Text(2, 0, 10), std::string(MENU_LINES[2]).substr(2, 10));
}

TEST_F(StartMenuDeathTest, EscapeEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TapAt(2, KeyEscape);
    EXPECT_EXIT(RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame), ::testing::ExitedWithCode(0), "");

    // An ESC still held from the game ends it at the first pass.
    HeadlessSetKey(KeyEscape, true);
    EXPECT_EXIT(RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame), ::testing::ExitedWithCode(0), "");
}

// ESC on the game-over screen does nothing there, and the menu that follows
// forgets it as it forgets the ENTER that closed the screen: the menu is
// shown and waits for a key of its own. The child reports the menu's frames
// and ends with a code of its own, which an ESC read by the menu would not.
TEST_F(StartMenuDeathTest, EscapeOnTheGameOverScreenIsForgottenByTheMenu)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TapAt(1, KeyEscape);
    TapAt(3, KeyEnter);
    TapAt(8, KeyEnter);
    EXPECT_EXIT(
        {
            ShowGameOver(world, assets, audio, hud, clock, presenter, colors, frame);
            const size_t shown = frames.size();
            RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);
            std::fprintf(stderr, "game over %zu, menu %zu, text %d\n", shown, frames.size() - shown,
                         (int)frames.back().HasText());
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "game over 3, menu 5, text 1");
}

}  // namespace
