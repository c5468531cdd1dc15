#include "console/presenter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_size.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/thread_pool.h"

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

namespace {

// Far beyond any pause of a busy machine: within the test, a hand-over
// ends only when the presenter took its frame.
constexpr uint32_t PATIENT_WAIT_MS = 60000;
// More than any pool has: the pool keeps as many as it has.
constexpr int32_t MAX_THREADS_ASKED = 1000;

}  // namespace

// A writer slower than the game: on a console's pace every frame handed
// over is written, in order, and the game never draws a frame while the
// one before it waits untaken.
TEST(Presenter, OnAConsolesPaceWritesEveryFrameAndRunsOneFrameAhead)
{
    HeadlessReset();
    HeadlessSetHandOverWait(PATIENT_WAIT_MS);
    Presenter presenter;
    Frame frame;
    ChangeFrameSize(presenter, BlankCellColors(), 4, 2, frame);
    constexpr int FRAMES = 40;
    std::atomic<int> handingOver = 0;
    std::atomic<int> mostAhead = 0;
    std::mutex writtenLock;
    std::vector<int> written;
    HeadlessSetWriteHook([&](const Cell* cells, int32_t, int32_t) {
        const int serial = cells[0].spare;
        if (serial == 0)
            return;  // the cleared frame
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mostAhead = std::max(mostAhead.load(), handingOver - serial);
        std::lock_guard<std::mutex> lock(writtenLock);
        written.push_back(serial);
    });
    for (int serial = 1; serial <= FRAMES; serial++) {
        ComposeSizedFrame((uint8_t)serial, frame);
        handingOver = serial;
        PresentFrame(presenter, frame);
    }
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(writtenLock);
        return !written.empty() && written.back() == FRAMES;
    })) << "the last frame is written";
    HeadlessSetWriteHook(nullptr);
    // The presenter rewrites a frame now and then when no new one comes.
    written.erase(std::unique(written.begin(), written.end()), written.end());
    std::vector<int> everyFrame(FRAMES);
    std::iota(everyFrame.begin(), everyFrame.end(), 1);
    EXPECT_EQ(written, everyFrame);
    EXPECT_LE(mostAhead.load(), 1) << "frames handed over beyond the one being written";
}

// A console that stops taking frames holds the game up for the wait at
// most, never for good: the headless runner not at all, a console's
// hand-over for its wait, so that keys and the way out still come.
TEST(Presenter, AStuckWriterHoldsHandOversUpOnlyForTheWait)
{
    for (const uint32_t waitMs : {0u, 1u}) {
        HeadlessReset();
        HeadlessSetHandOverWait(waitMs);
        Presenter presenter;
        Frame frame;
        ChangeFrameSize(presenter, BlankCellColors(), 4, 2, frame);
        std::mutex stuckLock;
        std::condition_variable freed;
        bool writerFree = false;
        HeadlessSetWriteHook([&](const Cell* cells, int32_t, int32_t) {
            std::unique_lock<std::mutex> lock(stuckLock);
            if (cells[0].spare != 0)
                freed.wait_for(lock, std::chrono::seconds(60), [&] { return writerFree; });
        });
        auto handOvers = std::async(std::launch::async, [&] {
            for (uint8_t serial = 1; serial <= 5; serial++) {
                ComposeSizedFrame(serial, frame);
                PresentFrame(presenter, frame);
            }
        });
        const bool done = handOvers.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        {
            std::lock_guard<std::mutex> lock(stuckLock);
            writerFree = true;
        }
        freed.notify_all();
        handOvers.wait();
        HeadlessSetWriteHook(nullptr);
        EXPECT_TRUE(done) << "five hand-overs behind a stuck writer, waiting " << waitMs << " ms each";
    }
}

// The game's time for the thread share, moved on by the test at each hand-over.
static std::chrono::steady_clock::time_point FakeNow;

// The passes' threads follow the console's pace and what a display shows: a
// console that keeps the game waiting leaves it one thread; a game that
// keeps the console waiting gets them all back while it draws fewer frames
// a second than a display shows, gives them up while it draws so many more
// that one thread fewer would still draw enough, and keeps them in between.
// Each hand-over is made to find the presenter busy or waiting as the case
// wants, and the clock moves by the case's frame time, so no timing decides.
TEST(Presenter, ThePassesThreadsFollowWhoWaitsForWhomAndTheFramesSeen)
{
    SetParallelThreads(MAX_THREADS_ASKED);
    const int32_t most = ParallelThreads();
    if (most < 2)
        GTEST_SKIP() << "one usable core: one thread whoever waits";
    constexpr int FRAMES = 150;  // enough streaks to go from either end to the other
    struct Case {
        bool consoleBound;
        std::chrono::microseconds frameTime;
        bool startWithMost, endWithMost;
        const char* what;
    };
    const Case cases[] = {
        {true, std::chrono::microseconds(1000), true, false, "the game kept waiting for the console"},
        {false, std::chrono::microseconds(10000), false, true, "the console waited for 100 frames a second"},
        {false, std::chrono::microseconds(100), true, false, "the console waited for 10,000 frames a second"},
        {false, std::chrono::microseconds(4000), true, true, "250 frames a second, not enough for one thread fewer"},
    };
    for (const Case& c : cases) {
        HeadlessReset();
        HeadlessSetHandOverWait(PATIENT_WAIT_MS);
        SetParallelThreads(c.startWithMost ? most : 1);
        Presenter presenter;
        presenter.clock = [] { return FakeNow; };
        Frame frame;
        ChangeFrameSize(presenter, BlankCellColors(), 4, 2, frame);
        std::atomic<int> handedOver = 0;
        std::atomic<bool> released = false;
        HeadlessSetHandOverHook([&](uint64_t, const Cell*, int32_t, int32_t) { handedOver++; });
        if (c.consoleBound)  // each frame written until the next is handed over
            HeadlessSetWriteHook([&](const Cell* cells, int32_t, int32_t) {
                const int serial = cells[0].spare;
                WaitFor([&] { return released || serial == 0 || handedOver > serial; });
            });
        for (int serial = 1; serial <= FRAMES; serial++) {
            if (!c.consoleBound && serial > 1) {
                ASSERT_TRUE(WaitFor([&] {
                    std::lock_guard<std::mutex> lock(presenter.FrameLock);
                    return presenter.awaiting_frame;
                })) << "the presenter waits for frame " << serial;
            }
            FakeNow += c.frameTime;
            ComposeSizedFrame((uint8_t)serial, frame);
            PresentFrame(presenter, frame);
        }
        released = true;
        EXPECT_EQ(ParallelThreads(), c.endWithMost ? most : 1) << c.what;
        HeadlessSetWriteHook(nullptr);
        HeadlessSetHandOverHook(nullptr);
    }
    SetParallelThreads(most);
}
