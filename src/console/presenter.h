#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/cell.h"
#include "frame/frame.h"

// What the main thread hands over to the presenter thread, owned by whoever
// starts it. The thread starts with the first hand-over and stops only when
// the record goes (a test's; the game's lives as long as the process).
struct Presenter {
    // Guards every field below it.
    std::mutex FrameLock;
    std::vector<Cell> SharedCells;
    // The size SharedCells was allocated for, which the presenter writes by.
    int32_t shared_width = 0;
    int32_t shared_height = 0;
    uint64_t shared_generation = 0;  // frames handed over so far
    uint64_t taken_generation = 0;   // the last of them the presenter took
    bool stopping = false;
    std::condition_variable frame_handed_over;
    std::condition_variable frame_taken;
    std::thread thread;

    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();
};

// SharedCells afresh for the size, zeroed.
void ResizeSharedCells(Presenter& presenter, int32_t width, int32_t height);

// Hands BackCells over to the presenter thread, starting it on the first
// call; returns once the presenter has taken them, or the platform's wait
// for that has passed.
void PresentFrame(Presenter& presenter, const Frame& frame);

// The presenter thread's procedure; returns once the record is going.
void PresenterLoop(Presenter& presenter);
