#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "console/frame_buffers.h"
#include "console/presenter.h"
#include "platform/headless/headless.h"

namespace {

// A frame whose every cell names the frame's size, so a write that mixed two
// sizes shows itself. (A buffer just reallocated holds zero cells.)
void ComposeSizedFrame(int32_t width, int32_t height, uint8_t serial)
{
    for (int32_t i = 0; i < width * height; i++)
        BackCells[i] = Cell{(uint8_t)width, serial, (uint16_t)height};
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

// One test, because the presenter thread is started once per process.
TEST(Presenter, WritesTheFrameHandedOverAndNeverMixesSizesAcrossResizes)
{
    HeadlessReset();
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

    ChangeFrameSize(80, 25);
    EXPECT_EQ(HeadlessTitle(), "Murkmoor by Oxa  version 2.0");
    EXPECT_EQ(HeadlessConsoleWidth(), 80);
    ComposeSizedFrame(80, 25, 7);
    PresentFrame();
    ASSERT_TRUE(WaitFor([] {
        const CapturedFrame shown = HeadlessLastWritten();
        return shown.width == 80 && shown.cells.size() == 80u * 25 && shown.cells[0].spare == 7;
    })) << "the frame handed over is the one written";

    const int sizes[][2] = {{80, 25}, {80, 50}, {120, 50}, {160, 70}, {240, 130}, {2, 2}};
    for (int round = 0; round < 200; round++) {
        const int* size = sizes[round % std::size(sizes)];
        frameWidth = size[0];
        frameHeight = size[1];
        ResizeConsole();
        for (int frame = 0; frame < 5; frame++) {
            ComposeSizedFrame(frameWidth, frameHeight, (uint8_t)frame);
            PresentFrame();
        }
    }
    ComposeSizedFrame(frameWidth, frameHeight, 99);
    PresentFrame();
    ASSERT_TRUE(WaitFor([] {
        const CapturedFrame shown = HeadlessLastWritten();
        return shown.width == frameWidth && shown.height == frameHeight && shown.cells[0].spare == 99;
    })) << "the last frame handed over, after the resizes, is the one written";
    HeadlessSetWriteHook(nullptr);
    EXPECT_GT(writes.load(), 1);
    EXPECT_EQ(mixedWrites.load(), 0);
}
