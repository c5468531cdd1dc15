#pragma once

// Control of the headless backend: a clock the caller sets, keys it presses
// and releases, and frames captured in memory.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/cell.h"

struct CapturedFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> cells;
};

// Back to the start: clock 0, no clock step, no wait at hand-overs, keys
// released, cursor at the desktop's centre, no frames, no hooks.
void HeadlessReset();

void HeadlessSetClock(uint32_t milliseconds);
void HeadlessAdvanceClock(uint32_t milliseconds);
// How far the clock advances at every frame hand-over.
void HeadlessSetClockStep(uint32_t milliseconds);
// How long a hand-over waits at most for the presenter to take its frame,
// as on a console; 0 (the start) runs as fast as the machine can.
void HeadlessSetHandOverWait(uint32_t milliseconds);

void HeadlessSetKey(int virtualKey, bool down);
void HeadlessMoveCursor(int32_t dx, int32_t dy);

// Called on the main thread at every hand-over, after the clock step, with
// the number of frames handed over so far (1 for the first).
using HandOverHook = std::function<void(uint64_t frame, const Cell* cells, int32_t width, int32_t height)>;
void HeadlessSetHandOverHook(HandOverHook hook);

// Called by every PlatformRest with the milliseconds asked for; the clock
// stays where it is unless the hook moves it.
using RestHook = std::function<void(uint32_t milliseconds)>;
void HeadlessSetRestHook(RestHook hook);

uint64_t HeadlessFramesHandedOver();
CapturedFrame HeadlessLastHandedOver();

// Called on the presenter thread for every frame it writes to the console.
using WriteHook = std::function<void(const Cell* cells, int32_t width, int32_t height)>;
void HeadlessSetWriteHook(WriteHook hook);

// What the presenter thread wrote to the console last.
CapturedFrame HeadlessLastWritten();

std::string HeadlessTitle();
int32_t HeadlessConsoleWidth();
int32_t HeadlessConsoleHeight();
