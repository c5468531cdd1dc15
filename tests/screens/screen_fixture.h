#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/color_table.h"
#include "console/console_size.h"
#include "console/hud.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "core/player.h"
#include "core/settings.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/world.h"

// A small picture made in memory: one colour, but for its first stored pixel
// (the bottom-left corner), which holds the colour key.
struct TestPicture {
    Image image{};
    std::vector<uint8_t> bytes;

    TestPicture(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
    {
        const int32_t stride = (3 * width + 3) & ~3;
        bytes.assign((size_t)stride * height, 0);
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                uint8_t* p = &bytes[(size_t)y * stride + 3 * x];
                p[0] = blue;
                p[1] = green;
                p[2] = red;
            }
        bytes[0] = 255;  // magenta key
        bytes[1] = 0;
        bytes[2] = 255;
        image = Image{width, height, stride, bytes.data(), bytes.data()};
    }
};

// The cell each picture's colour converts to.
constexpr Cell BLACK_CELL = {' ', 0, 0x00};
constexpr Cell TITLE_0_CELL = {'0', 0, 0x44};
constexpr Cell TITLE_1_CELL = {'1', 0, 0x22};
constexpr Cell GAME_OVER_CELL = {'G', 0, 0x11};
constexpr Cell VICTORY_CELL = {'V', 0, 0x77};
constexpr uint16_t TEXT_ATTRIBUTE = 12;

struct RecordedFrame {
    CapturedFrame frame;
    uint32_t time_now;
    float dt;

    Cell At(int32_t row, int32_t column) const { return frame.cells[(size_t)row * frame.width + column]; }

    std::string Text(int32_t row, int32_t column, int32_t length) const
    {
        std::string text;
        for (int32_t x = column; x < column + length; x++)
            text += (char)At(row, x).character;
        return text;
    }

    bool HasText() const
    {
        for (const Cell& cell : frame.cells)
            if (cell.attribute == TEXT_ATTRIBUTE)
                return true;
        return false;
    }
};

struct RecordedRest {
    uint64_t after_frame;  // frames handed over before it
    uint32_t milliseconds;
};

// Records every frame handed over and every rest, and taps keys (press and
// release, so that only the latch reports them) at the frames given.
class ScreenTest : public ::testing::Test {
protected:
    // A screen that never returns ends the test instead of hanging it.
    static constexpr uint64_t FRAME_LIMIT = 500;

    void SetUp() override
    {
        HeadlessReset();
        colors.ColorTable[0] = BLACK_CELL;
        colors.ColorTable[63 * 4096] = TITLE_0_CELL;
        colors.ColorTable[63 * 64] = TITLE_1_CELL;
        colors.ColorTable[63] = GAME_OVER_CELL;
        colors.ColorTable[COLOR_TABLE_ENTRIES - 1] = VICTORY_CELL;
        assets.TitleImages[0] = &title0.image;
        assets.TitleImages[1] = &title1.image;
        assets.GameOverImage = &game_over.image;
        assets.VictoryImage = &victory.image;
        ChangeFrameSize(presenter, colors, 80, 25, frame);
        HeadlessReset();
        HeadlessSetHandOverHook([this](uint64_t frame, const Cell*, int32_t, int32_t) { OnHandOver(frame); });
        HeadlessSetRestHook([this](uint32_t milliseconds) {
            rests.push_back({HeadlessFramesHandedOver(), milliseconds});
            if (rests_take_time)
                HeadlessAdvanceClock(milliseconds);
        });
    }

    void TearDown() override { HeadlessReset(); }

    void TapAt(uint64_t frame, int key) { taps.push_back({frame, key}); }

    static void Tap(int key)
    {
        HeadlessSetKey(key, true);
        HeadlessSetKey(key, false);
    }

    Presenter presenter;
    CellColors colors = BlankCellColors();
    Frame frame;
    // The game cycle's records, which the screens are given.
    World world;
    HudHistory hud;
    FrameClock clock;
    std::vector<RecordedFrame> frames;
    std::vector<RecordedRest> rests;
    bool rests_take_time = false;  // each rest moves the clock as a real one would
    Assets assets = {};  // the screens' pictures below
    GameAudio audio;     // silent unless a test loads the sounds

private:
    void OnHandOver(uint64_t frame)
    {
        frames.push_back({HeadlessLastHandedOver(), clock.frameTimeNow, clock.dt});
        for (const auto& tap : taps)
            if (tap.frame == frame)
                Tap(tap.key);
        if (frame == FRAME_LIMIT) {
            ADD_FAILURE() << "the screen did not return";
            Tap(KeyEnter);
        }
    }

    struct KeyTap {
        uint64_t frame;
        int key;
    };
    std::vector<KeyTap> taps;
    TestPicture title0{4, 4, 255, 0, 0};
    TestPicture title1{4, 4, 0, 255, 0};
    TestPicture game_over{5, 3, 0, 0, 255};
    TestPicture victory{3, 5, 255, 255, 255};
};
