#pragma once

#include <chrono>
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
    bool awaiting_frame = false;     // the presenter waits for the game
    bool stopping = false;
    std::condition_variable frame_handed_over;
    std::condition_variable frame_taken;
    std::thread thread;
    // Main thread only: hand-overs in a row that found the presenter
    // waiting for the game (game bound) or the game waiting for the
    // console, and when the first of them came by `clock`, which only
    // paces the threads (a test sets its own).
    int32_t streak = 0;
    bool streak_game_bound = false;
    std::chrono::steady_clock::time_point streak_start;
    std::chrono::steady_clock::time_point (*clock)() = std::chrono::steady_clock::now;

    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();
};

// SharedCells afresh for the size, zeroed.
void ResizeSharedCells(Presenter& presenter, int32_t width, int32_t height);

// Hands BackCells over to the presenter thread, starting it on the first
// call; returns once the presenter has taken them, or the platform's wait
// for that has passed. Where the game keeps the console's pace it also sets
// the threads the passes use to what that pace and a display need.
void PresentFrame(Presenter& presenter, const Frame& frame);

// The presenter thread's procedure; returns once the record is going.
void PresenterLoop(Presenter& presenter);
