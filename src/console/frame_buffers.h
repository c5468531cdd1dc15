#pragma once

#include <cstdint>
#include <mutex>

#include "core/cell.h"
#include "core/vec4.h"

struct Pixel {
    uint8_t blue, green, red, spare;
};
static_assert(sizeof(Pixel) == 4);

// The frame size in cells (= pixels), with the console window's right and
// bottom edges.
extern int32_t frameWidth;
extern int32_t frameHeight;
extern int32_t frameRight;
extern int32_t frameBottom;

// Every buffer holds frameWidth x frameHeight elements, row 0 at the top.
extern Cell* BackCells;
extern Cell* SharedCells;
extern Cell* PresenterCells;
extern Pixel* ScenePixels;
extern Pixel* LitPixels;
extern Pixel* OutputPixels;
extern Pixel* BloomPixels;
extern float* DepthBuffer;
extern Vec4* PositionBuffer;
extern Vec4* NormalBuffer;

// Guards SharedCells, its size and the reallocation of every buffer.
extern std::mutex FrameLock;

// The size SharedCells was allocated for. The presenter reads this under
// FrameLock rather than the frame size, which the main thread changes
// before it takes the lock to reallocate.
extern int32_t sharedWidth;
extern int32_t sharedHeight;

constexpr const char* CONSOLE_TITLE = "Murkmoor by Oxa  version 2.0";

void ResizeConsole();
void ClearCells(Cell cell);

// The whole change of frame size, as start-up and the start menu do it.
void ChangeFrameSize(int32_t width, int32_t height);
