#pragma once

#include <cstdint>

// The clock readings of a frame: at its start and after each step.
enum FrameStep {
    StepFrameStart,
    StepBackground,  // depth clear and panorama
    StepTerrain,
    StepObjects,
    StepFigure,
    StepPostChain,
    StepHandOver,  // HUD and hand-over
    StepInput,     // light ageing, frame clock, throw animation, input
    StepUpdate,
    StepFrameEnd,  // listener and music
    FrameStepCount
};

struct FrameTimes {
    int64_t at[FrameStepCount];  // nanoseconds of a steady clock
};

// Room for the readings of the frames to come, given by the benchmark
// harness; while it is full (as it is unless given) no clock is read.
struct FrameTimeLog {
    FrameTimes* frames = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;  // frames completed
};

// Reads the clock into the log's frame, when there is room.
void MarkFrameStep(FrameTimeLog& log, FrameStep step);
