/*
 * Sizes a frame's buffers and fills its cells with one value; both calls forget which pixels the
 * cells came from.
 */
#include "frame/frame.h"

#include <algorithm>

void ResizeFrame(int32_t width, int32_t height, Frame& frame)
{
    const size_t count = (size_t)width * (size_t)height;
    frame.width = width;
    frame.height = height;
    frame.BackCells.assign(count, Cell{});
    frame.ScenePixels.assign(count, Pixel{});
    frame.LitPixels.assign(count, Pixel{});
    frame.OutputPixels.assign(count, Pixel{});
    frame.BloomPixels.assign(count, Pixel{});
    frame.DepthBuffer.assign(count, 0.0f);
    frame.PositionBuffer.assign(count, Vec4{});
    frame.NormalBuffer.assign(count, Vec4{});
    // The old pointer could still aim at storage that assign has just refilled or given up.
    frame.converted_from = nullptr;
}

void ClearCells(Cell cell, Frame& frame)
{
    std::fill(frame.BackCells.begin(), frame.BackCells.end(), cell);
    frame.converted_from = nullptr;
}
