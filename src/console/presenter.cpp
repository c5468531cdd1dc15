#include "console/presenter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "console/frame_buffers.h"
#include "platform/platform.h"

static bool presenterStarted;
static uint64_t sharedGeneration;  // frames handed over so far, under FrameLock
// Never destroyed: the presenter thread may still wait on it while the process exits.
static std::condition_variable* frameHandedOver;

void PresentFrame()
{
    if (!presenterStarted) {
        presenterStarted = true;
        frameHandedOver = new std::condition_variable;
        std::thread(PresenterLoop).detach();
    }
    {
        std::lock_guard<std::mutex> lock(FrameLock);
        std::copy_n(BackCells, (size_t)frameWidth * (size_t)frameHeight, SharedCells);
        sharedGeneration++;
    }
    frameHandedOver->notify_one();
    PlatformFrameHandedOver(BackCells, frameWidth, frameHeight);
}

// Waits for a new frame rather than rewriting the same one without pause: a
// terminal shows an unchanged frame as it is. The timeout still rewrites it
// now and then, so a terminal that lost its contents gets them back.
void PresenterLoop()
{
    uint64_t shownGeneration = 0;
    size_t presenterCount = 0;
    for (;;) {
        int32_t width, height;
        {
            std::unique_lock<std::mutex> lock(FrameLock);
            frameHandedOver->wait_for(lock, std::chrono::milliseconds(100),
                                      [&] { return sharedGeneration != shownGeneration; });
            shownGeneration = sharedGeneration;
            width = sharedWidth;
            height = sharedHeight;
            const size_t count = (size_t)width * (size_t)height;
            if (presenterCount != count) {
                delete[] PresenterCells;
                PresenterCells = new Cell[count];
                presenterCount = count;
            }
            std::copy_n(SharedCells, count, PresenterCells);
        }
        PlatformWriteCells(PresenterCells, width, height);
    }
}
