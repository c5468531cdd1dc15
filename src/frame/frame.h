#pragma once

#include <cstdint>
#include <vector>

#include "core/cell.h"
#include "core/vec4.h"

struct Pixel {
    uint8_t blue, green, red, spare;
};
static_assert(sizeof(Pixel) == 4);

// One frame in the making: its size in cells (= pixels) and its buffers of
// width x height elements each, row 0 at the top. Only the main thread and
// the workers it waits for draw into it, so it needs no lock; the presenter
// gets a copy of the cells.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> BackCells;
    std::vector<Pixel> ScenePixels;
    std::vector<Pixel> LitPixels;
    std::vector<Pixel> OutputPixels;
    std::vector<Pixel> BloomPixels;
    std::vector<float> DepthBuffer;
    std::vector<Vec4> PositionBuffer;
    std::vector<Vec4> NormalBuffer;
    // The pixels BackCells were converted from; null when they were not (a
    // cleared frame).
    const Pixel* converted_from = nullptr;
};

// Every buffer afresh for the size, zeroed, so that no uninitialised byte
// ever reaches the console or a recorded frame.
void ResizeFrame(int32_t width, int32_t height, Frame& frame);

void ClearCells(Cell cell, Frame& frame);
