#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "platform/thread_pool.h"

// Runs work(firstRow, endRow) over the rows of the frame, a stretch of
// rows at a time on the worker threads. Every pass of the chain reads and
// writes each pixel on its own, so the stretches never meet.
template <typename Work>
void ForFrameRows(Work work, const Frame& frame)
{
    const int32_t rowsPerPart = 512 / (frame.width > 0 ? frame.width : 1) + 1;
    ParallelFor(frame.height, rowsPerPart, work);
}

// The same over pixel indices: work(firstPixel, endPixel).
template <typename Work>
void ForFramePixels(Work work, const Frame& frame)
{
    const int32_t W = frame.width;
    ForFrameRows([&work, W](int32_t first, int32_t end) { work(first * W, end * W); }, frame);
}
