#pragma once

#include <time.h>

#include <cstddef>
#include <vector>

#include "platform/terminal/terminal_colors.h"
#include "recording.h"

// One pass of a recording through an encoder into a pseudo-terminal of the
// frame's size. Each frame takes two steps: ours encodes, then writes;
// ncurses paints the cells into its window, then refreshes (which writes).
struct EncoderRun {
    std::vector<size_t> bytes;          // per frame, as the terminal received them
    std::vector<double> step_seconds[2];  // per frame, CPU time of the encoding thread
};

EncoderRun RunOurEncoder(const Recording& recording, ColorMode mode);
EncoderRun RunNcurses(const Recording& recording, ColorMode mode);

// User and system time: a write to a terminal is mostly the kernel's work.
inline double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
