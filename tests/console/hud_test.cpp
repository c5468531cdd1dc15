/*
 * Drives the status line as a frame does, recording the rate and then drawing, and reads the
 * result back from the frame's cells. The frame is filled with one picture cell beforehand, so
 * cells the HUD wrote stand out from those it left. Clock readings are set by hand, which makes
 * the rates exact. The rate history lasts through a test, so the number of draws affects the
 * average shown.
 */
#include "console/hud.h"

#include <string>

#include <gtest/gtest.h>

#include "core/frame_clock.h"
#include "core/player.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"

namespace {

// The attribute must differ from 12, the one HUD cells carry, because HudText stops at the first
// cell with another attribute.
const Cell PICTURE = {'#', 7, 0x2A};

class HudTest : public ::testing::Test {
protected:
    FrameClock clock;
    HudHistory hud;
    PlayerRecord player{};
    Frame frame;

    void SetUp() override
    {
        HeadlessReset();
        player.position = {1024.0f, 1024.0f, 20.0f, 0.0f};
        player.hp = 100;
        clock.frameTimePrev = 5000;
        clock.frameTimeNow = 5000;
        SetFrame(80, 25);
    }

    // A frame's HUD as the frame loop draws it: its rate recorded, then shown.
    void Draw()
    {
        RecordFrameRate(hud, clock);
        DrawHud(hud, player, frame);
    }

    void SetFrame(int32_t width, int32_t height)
    {
        ResizeFrame(width, height, frame);
        for (int32_t i = 0; i < width * height; i++)
            frame.BackCells[i] = PICTURE;
    }

    std::string Row(int32_t row) const
    {
        std::string text;
        for (int32_t x = 0; x < frame.width; x++)
            text += (char)frame.BackCells[row * frame.width + x].character;
        return text;
    }

    // The HUD text of the top row, up to the first cell it left alone.
    std::string HudText() const
    {
        std::string text;
        for (int32_t i = 0; i < frame.width * frame.height && frame.BackCells[i].attribute == 12; i++)
            text += (char)frame.BackCells[i].character;
        return text;
    }
};

// A sample is 1000 / (elapsed ms + 1), so equal readings give 1000. The sum is divided by ten even
// while nine slots are still 0: 1000 / 10 = 100.0.
TEST_F(HudTest, FirstCallAveragesOneSampleOfEqualClockReadings)
{
    Draw();

    EXPECT_EQ(hud.fps_history[0], 1000.0f);
    EXPECT_EQ(hud.fps_slot, 1);
    EXPECT_EQ(HudText(), "HP:100  FRAGS:0  monsters left:1000  ammo: unlimited  FPS:100.0  x=1024 y=1024");
}

TEST_F(HudTest, AverageCoversTheLastTenFrames)
{
    // One millisecond per frame makes each sample 1000 / 2 = 500; after ten of them the slot index
    // is back at 0.
    clock.frameTimeNow = clock.frameTimePrev + 1;
    for (int i = 0; i < 10; i++)
        Draw();
    EXPECT_EQ(hud.fps_slot, 0);
    EXPECT_NE(HudText().find("FPS:500.0 "), std::string::npos) << HudText();

    // The eleventh call replaces the oldest sample.
    clock.frameTimeNow = clock.frameTimePrev + 3;
    // Slot 0 becomes 1000 / 4 = 250, so the average is (9 * 500 + 250) / 10 = 475.
    Draw();
    EXPECT_EQ(hud.fps_slot, 1);
    EXPECT_EQ(hud.fps_history[0], 250.0f);
    EXPECT_NE(HudText().find("FPS:475.0 "), std::string::npos) << HudText();
}

TEST_F(HudTest, ElapsedTimeSurvivesTheClockWrap)
{
    clock.frameTimePrev = 0xFFFFFFF0u;
    clock.frameTimeNow = 5;  // 21 ms later
    Draw();
    EXPECT_EQ(hud.fps_history[0], 1000.0f / 22.0f);

    // The unsigned difference is 0xFFFFFFFF. Adding 1 in 32 bits would wrap to 0, so the sum must
    // be formed in a wider or floating type; the rate is then about 2.3e-7.
    clock.frameTimePrev = 1;
    clock.frameTimeNow = 0;  // the largest difference, not a division by zero
    Draw();
    EXPECT_GT(hud.fps_history[1], 0.0f);
    EXPECT_LT(hud.fps_history[1], 1e-6f);
}

TEST_F(HudTest, NegativeHealthAndTruncatedCoordinates)
{
    player.hp = -7;
    player.frags = 12;
    // Coordinates are cut towards zero: -0.5 shows as 0, where rounding down would show -1.
    player.position = {1023.9f, -0.5f, 20.0f, 0.0f};
    clock.frameTimeNow = clock.frameTimePrev + 9;
    Draw();

    EXPECT_EQ(HudText(), "HP:-7  FRAGS:12  monsters left:988  ammo: unlimited  FPS:10.0  x=1023 y=0");
}

TEST_F(HudTest, LeavesTheRestOfThePictureAlone)
{
    Draw();
    const std::string text = HudText();
    // The text is 78 characters long here, so only the last two columns test that the picture
    // survives; without this check a longer text could leave none.
    ASSERT_LT(text.size(), 80u);

    for (int32_t x = 0; x < 80; x++) {
        const Cell cell = frame.BackCells[x];
        EXPECT_EQ(cell.spare, PICTURE.spare) << "column " << x;
        if (x >= (int32_t)text.size()) {
            EXPECT_EQ(cell, PICTURE) << "column " << x;
        }
    }
    EXPECT_EQ(Row(1), std::string(80, '#'));
}

TEST_F(HudTest, WrapsOntoTheSecondRowOfANarrowFrame)
{
    SetFrame(30, 4);
    Draw();

    EXPECT_EQ(Row(0), "HP:100  FRAGS:0  monsters left");
    EXPECT_EQ(Row(1), ":1000  ammo: unlimited  FPS:10");
    EXPECT_EQ(Row(2), "0.0  x=1024 y=1024############");
    EXPECT_EQ(Row(3), std::string(30, '#'));
}

// Six cells hold just "HP:100" of the 78 characters; the rest must be dropped.
TEST_F(HudTest, StopsAtTheLastCellOfATinyFrame)
{
    // Under AddressSanitizer a write past the buffer ends the test.
    SetFrame(3, 2);
    Draw();

    EXPECT_EQ(Row(0), "HP:");
    EXPECT_EQ(Row(1), "100");
}

TEST(FormatLineTest, CutsTheTextToTheBuffer)
{
    char buffer[LINE_BUFFER_SIZE + 16];
    std::string longText(2000, 'a');
    // A marker just past the size FormatLine may use: the text takes LINE_BUFFER_SIZE - 1
    // characters plus the terminator, and the extra 16 bytes keep the marker inside the array.
    buffer[LINE_BUFFER_SIZE] = 'z';
    FormatLine(buffer, "%s", longText.c_str());

    EXPECT_EQ(std::string(buffer), std::string(LINE_BUFFER_SIZE - 1, 'a'));
    EXPECT_EQ(buffer[LINE_BUFFER_SIZE], 'z');
}

}  // namespace
