#include "console/presenter.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "console/console_size.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"

namespace {

// A frame whose every cell names the frame's size, so a write that mixed two
// sizes shows itself. (A buffer just reallocated holds zero cells.)
void ComposeSizedFrame(uint8_t serial, Frame& frame)
{
    for (int32_t i = 0; i < frame.width * frame.height; i++)
        frame.BackCells[i] = Cell{(uint8_t)frame.width, serial, (uint16_t)frame.height};
}

// The presenter writes on its own thread; a busy machine may be slow to
// run it, never unable to.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

}  // namespace

TEST(Presenter, WritesTheFrameHandedOverAndNeverMixesSizesAcrossResizes)
{
    HeadlessReset();
    const CellColors colors = BlankCellColors();
    Presenter presenter;
    Frame frame;
    std::atomic<int> mixedWrites = 0;
    std::atomic<int> writes = 0;
    HeadlessSetWriteHook([&](const Cell* cells, int32_t width, int32_t height) {
        writes++;
        for (int32_t i = 0; i < width * height; i++)
            if (!(cells[i] == Cell{}) &&
                (cells[i].character != (uint8_t)width || cells[i].attribute != (uint16_t)height)) {
                mixedWrites++;
                return;
            }
    });

    ChangeFrameSize(presenter, colors, 80, 25, frame);
    EXPECT_EQ(HeadlessTitle(), "Murkmoor by Oxa  version 2.0");
    EXPECT_EQ(HeadlessConsoleWidth(), 80);
    ComposeSizedFrame(7, frame);
    PresentFrame(presenter, frame);
    ASSERT_TRUE(WaitFor([] {
        const CapturedFrame shown = HeadlessLastWritten();
        return shown.width == 80 && shown.cells.size() == 80u * 25 && shown.cells[0].spare == 7;
    })) << "the frame handed over is the one written";

    const int sizes[][2] = {{80, 25}, {80, 50}, {120, 50}, {160, 70}, {240, 130}, {2, 2}};
    for (int round = 0; round < 200; round++) {
        const int* size = sizes[round % std::size(sizes)];
        ResizeConsole(presenter, size[0], size[1], frame);
        for (int serial = 0; serial < 5; serial++) {
            ComposeSizedFrame((uint8_t)serial, frame);
            PresentFrame(presenter, frame);
        }
    }
    ComposeSizedFrame(99, frame);
    PresentFrame(presenter, frame);
    ASSERT_TRUE(WaitFor([&frame] {
        const CapturedFrame shown = HeadlessLastWritten();
        return shown.width == frame.width && shown.height == frame.height && shown.cells[0].spare == 99;
    })) << "the last frame handed over, after the resizes, is the one written";
    HeadlessSetWriteHook(nullptr);
    EXPECT_GT(writes.load(), 1);
    EXPECT_EQ(mixedWrites.load(), 0);
}

namespace {

// Hands over a width x 10 frame of serial's cells; whether the presenter
// wrote it.
bool ShowsSerial(Presenter& presenter, int32_t width, uint8_t serial)
{
    Frame frame;
    ChangeFrameSize(presenter, BlankCellColors(), width, 10, frame);
    ComposeSizedFrame(serial, frame);
    PresentFrame(presenter, frame);
    return WaitFor([width, serial] {
        const CapturedFrame shown = HeadlessLastWritten();
        return shown.cells.size() == (size_t)width * 10 && shown.cells[0].spare == serial;
    });
}

}  // namespace

// Each record runs a presenter of its own, which stops with it: once the
// first is gone, only the second's frames are written.
TEST(Presenter, StopsWithItsRecordAndAnotherShowsItsOwnFrames)
{
    HeadlessReset();
    std::atomic<bool> firstGone = false;
    std::atomic<int> lateWrites = 0;
    HeadlessSetWriteHook([&](const Cell* cells, int32_t width, int32_t height) {
        if (firstGone && width * height > 0 && cells[0].spare == 1)
            lateWrites++;
    });
    {
        Presenter first;
        ASSERT_TRUE(ShowsSerial(first, 20, 1)) << "the first presenter writes its frame";
    }
    firstGone = true;
    Presenter second;
    EXPECT_TRUE(ShowsSerial(second, 30, 2)) << "the second presenter writes its frame";
    HeadlessSetWriteHook(nullptr);
    EXPECT_EQ(lateWrites.load(), 0);
}
