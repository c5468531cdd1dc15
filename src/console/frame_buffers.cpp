/*
 * Owns the frame's size and its pixel, cell, depth and vector buffers. ChangeFrameSize sets the
 * dimensions, has ResizeConsole allocate to match, then clears and presents a frame. The colour
 * table should be loaded first, since its entry 0 is the clearing cell.
 */
#include "console/frame_buffers.h"

#include "console/color_table.h"
#include "console/presenter.h"
#include "platform/platform.h"

int32_t frameWidth;
int32_t frameHeight;
int32_t frameRight;
int32_t frameBottom;

Cell* BackCells;
Cell* SharedCells;
Cell* PresenterCells;
Pixel* ScenePixels;
Pixel* LitPixels;
Pixel* OutputPixels;
Pixel* BloomPixels;
float* DepthBuffer;
Vec4* PositionBuffer;
Vec4* NormalBuffer;

std::mutex FrameLock;
int32_t sharedWidth;
int32_t sharedHeight;

// New buffers start zeroed so that no uninitialised byte ever reaches the
// console or a recorded frame.
template <typename T>
static void Reallocate(T*& buffer, size_t count)
{
    delete[] buffer;
    buffer = new T[count]();
}

void ResizeConsole()
{
    const size_t count = (size_t)frameWidth * (size_t)frameHeight;
    {
        // Buffers and shared size change under one lock, so a thread holding it never pairs an old
        // size with new cells.
        std::lock_guard<std::mutex> lock(FrameLock);
        Reallocate(BackCells, count);
        Reallocate(SharedCells, count);
        Reallocate(ScenePixels, count);
        Reallocate(LitPixels, count);
        Reallocate(OutputPixels, count);
        Reallocate(BloomPixels, count);
        Reallocate(DepthBuffer, count);
        Reallocate(PositionBuffer, count);
        Reallocate(NormalBuffer, count);
        sharedWidth = frameWidth;
        sharedHeight = frameHeight;
        // The pixels it pointed to have just been freed.
        LastConvertedPixels = nullptr;
    }
    PlatformSetTitle(CONSOLE_TITLE);
    PlatformSetConsoleSize(frameWidth, frameHeight);
}

void ClearCells(Cell cell)
{
    const int32_t count = frameWidth * frameHeight;
    for (int32_t i = 0; i < count; i++)
        BackCells[i] = cell;
    LastConvertedPixels = nullptr;
}

void ChangeFrameSize(int32_t width, int32_t height)
{
    frameWidth = width;
    frameHeight = height;
    // Last valid column and row: width 80 gives 79.
    frameRight = width - 1;
    frameBottom = height - 1;
    ResizeConsole();
    ClearCells(ColorTable[0]);
    PresentFrame();
    ResizeConsole();
}
