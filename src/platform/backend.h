#pragma once

// What a backend gives the readings layer (readings/): the game's readings
// from outside pass through that layer, which notes them in a recording or
// supplies them from one, and reaches the backend only through these. The
// backend itself calls these, never the layer's, so that its own threads and
// its own uses of the clock stay out of a recording.

#include <cstdint>

#include "core/cell.h"

uint32_t BackendTime();
int16_t BackendKeyState(int virtualKey);
void BackendGetCursor(int32_t* x, int32_t* y);
int32_t BackendDesktopWidth();
int32_t BackendDesktopHeight();
void BackendFrameHandedOver(const Cell* cells, int32_t width, int32_t height);
[[noreturn]] void BackendExit(int code);
