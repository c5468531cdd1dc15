#include "console/presenter.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/platform.h"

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

void PresentFrame(Presenter& presenter, const Frame& frame)
{
    if (!presenter.thread.joinable())
        presenter.thread = std::thread(PresenterLoop, std::ref(presenter));
    {
        std::lock_guard<std::mutex> lock(presenter.FrameLock);
        std::copy_n(frame.BackCells.data(), (size_t)frame.width * (size_t)frame.height, presenter.SharedCells.data());
        presenter.shared_generation++;
    }
    presenter.frame_handed_over.notify_one();
    PlatformFrameHandedOver(frame.BackCells.data(), frame.width, frame.height);
    AwaitTake(presenter, PlatformHandOverWaitMs());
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
            presenter.frame_handed_over.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return presenter.shared_generation != presenter.taken_generation || presenter.stopping;
            });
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
