#include "console/presenter.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/platform.h"
#include "platform/thread_pool.h"

// Hand-overs in a row that move the passes' threads by one: a few
// milliseconds of frames, so a passing stall moves nothing.
constexpr int32_t THREAD_SHARE_STREAK = 16;
// The most frames a second a display shows: a game that hands over more
// than that has threads to spare, whatever the console takes.
constexpr double FRAMES_A_SECOND_SEEN = 240.0;

Presenter::~Presenter()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(FrameLock);
        stopping = true;
    }
    frame_handed_over.notify_one();
    thread.join();
}

void ResizeSharedCells(Presenter& presenter, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(presenter.FrameLock);
    presenter.SharedCells.assign((size_t)width * (size_t)height, Cell{});
    presenter.shared_width = width;
    presenter.shared_height = height;
}

// The next frame is drawn while the presenter writes this one, and not
// before it has taken it: the game runs one frame ahead of the console's
// pace, and a frame the console never shows is never drawn.
static void AwaitTake(Presenter& presenter, uint32_t limitMs)
{
    if (limitMs == 0)
        return;
    std::unique_lock<std::mutex> lock(presenter.FrameLock);
    presenter.frame_taken.wait_for(lock, std::chrono::milliseconds(limitMs),
                                   [&] { return presenter.taken_generation == presenter.shared_generation; });
}

// Threads beyond what the console's pace and a display need only spin and
// switch. A game that keeps waiting for the console gives one up; one that
// keeps the console waiting takes one back while it draws fewer frames than
// a display shows, and gives one up while one fewer would still draw enough
// even if the threads shared the work perfectly. Every count draws the same frame.
static int32_t SharedThreads(int32_t threads, bool gameBound, double framesASecond)
{
    if (!gameBound)
        return threads - 1;
    if (framesASecond < FRAMES_A_SECOND_SEEN)
        return threads + 1;
    if (framesASecond * (threads - 1) >= FRAMES_A_SECOND_SEEN * threads)
        return threads - 1;
    return threads;
}

static void ShareThreads(Presenter& presenter, bool gameBound)
{
    if (presenter.streak == 0 || presenter.streak_game_bound != gameBound) {
        presenter.streak = 0;
        presenter.streak_game_bound = gameBound;
        presenter.streak_start = presenter.clock();
    }
    if (++presenter.streak < THREAD_SHARE_STREAK)
        return;
    presenter.streak = 0;
    const double seconds = std::chrono::duration<double>(presenter.clock() - presenter.streak_start).count();
    SetParallelThreads(SharedThreads(ParallelThreads(), gameBound, (THREAD_SHARE_STREAK - 1) / seconds));
}

void PresentFrame(Presenter& presenter, const Frame& frame)
{
    if (!presenter.thread.joinable())
        presenter.thread = std::thread(PresenterLoop, std::ref(presenter));
    bool gameBound;
    {
        std::lock_guard<std::mutex> lock(presenter.FrameLock);
        std::copy_n(frame.BackCells.data(), (size_t)frame.width * (size_t)frame.height, presenter.SharedCells.data());
        presenter.shared_generation++;
        gameBound = presenter.awaiting_frame;
    }
    presenter.frame_handed_over.notify_one();
    PlatformFrameHandedOver(frame.BackCells.data(), frame.width, frame.height);
    const uint32_t waitMs = PlatformHandOverWaitMs();
    if (waitMs == 0)
        return;
    ShareThreads(presenter, gameBound);
    AwaitTake(presenter, waitMs);
}

// Waits for a new frame rather than rewriting the same one without pause: a
// terminal shows an unchanged frame as it is. The timeout still rewrites it
// now and then, so a terminal that lost its contents gets them back. The
// frame is taken once the console can take it, so it is the newest. Only
// this thread sizes its own copy, so no write reads a buffer being resized.
void PresenterLoop(Presenter& presenter)
{
    std::vector<Cell> presenterCells;
    for (;;) {
        PlatformAwaitConsole();
        int32_t width, height;
        {
            std::unique_lock<std::mutex> lock(presenter.FrameLock);
            presenter.awaiting_frame = true;
            presenter.frame_handed_over.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return presenter.shared_generation != presenter.taken_generation || presenter.stopping;
            });
            presenter.awaiting_frame = false;
            if (presenter.stopping)
                return;
            presenter.taken_generation = presenter.shared_generation;
            width = presenter.shared_width;
            height = presenter.shared_height;
            presenterCells.assign(presenter.SharedCells.begin(),
                                  presenter.SharedCells.begin() + (ptrdiff_t)width * height);
        }
        presenter.frame_taken.notify_one();
        PlatformWriteCells(presenterCells.data(), width, height);
    }
}
