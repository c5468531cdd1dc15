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
}

// Waits for a new frame rather than rewriting the same one without pause: a
// terminal shows an unchanged frame as it is. The timeout still rewrites it
// now and then, so a terminal that lost its contents gets them back. Only
// this thread sizes its own copy, so no write reads a buffer being resized.
void PresenterLoop(Presenter& presenter)
{
    uint64_t shownGeneration = 0;
    std::vector<Cell> presenterCells;
    for (;;) {
        int32_t width, height;
        {
            std::unique_lock<std::mutex> lock(presenter.FrameLock);
            presenter.frame_handed_over.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return presenter.shared_generation != shownGeneration || presenter.stopping;
            });
            if (presenter.stopping)
                return;
            shownGeneration = presenter.shared_generation;
            width = presenter.shared_width;
            height = presenter.shared_height;
            presenterCells.assign(presenter.SharedCells.begin(),
                                  presenter.SharedCells.begin() + (ptrdiff_t)width * height);
        }
        PlatformWriteCells(presenterCells.data(), width, height);
    }
}
