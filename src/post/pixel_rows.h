#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "platform/thread_pool.h"
#include "post/bloom.h"

// Runs work(firstRow, endRow) over the rows of the frame, a stretch of
// rows at a time on the worker threads. Each stretch writes only its own
// rows' pixels, so the stretches never meet.
template <typename Work>
void ForFrameRows(Work work, const Frame& frame)
{
    const int32_t rowsPerPart = 512 / (frame.width > 0 ? frame.width : 1) + 1;
    ParallelFor(frame.height, rowsPerPart, work);
}

// The same over the bands of GLOW_BAND_ROWS rows, one band a part:
// work(firstBand, endBand).
template <typename Work>
void ForFrameBands(Work work, const Frame& frame)
{
    ParallelFor((frame.height + GLOW_BAND_ROWS - 1) / GLOW_BAND_ROWS, 1, work);
}
