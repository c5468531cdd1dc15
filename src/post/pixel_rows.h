#pragma once

#include <cstdint>

#include "console/frame_buffers.h"
#include "platform/thread_pool.h"

// Runs work(firstRow, endRow) over the rows of the frame, a stretch of
// rows at a time on the worker threads. Every pass of the chain reads and
// writes each pixel on its own, so the stretches never meet.
template <typename Work>
void ForFrameRows(Work work)
{
    const int32_t rowsPerPart = 512 / (frameWidth > 0 ? frameWidth : 1) + 1;
    ParallelFor(frameHeight, rowsPerPart, work);
}

// The same over pixel indices: work(firstPixel, endPixel).
template <typename Work>
void ForFramePixels(Work work)
{
    const int32_t W = frameWidth;
    ForFrameRows([&work, W](int32_t first, int32_t end) { work(first * W, end * W); });
}
