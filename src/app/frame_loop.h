#pragma once

#include <cstdint>

struct Assets;
struct GameAudio;

// Plays one game until frags reach 1000 or hp drops to 0 or below.
void RunFrameLoop(const Assets& assets, GameAudio& audio);

// The drawing of one frame into the scene buffers: depth clear, panorama,
// terrain, world objects and the player figure.
void DrawScene(const Assets& assets);

// One pass of player input, with the start menu in between when Escape
// asks for it.
void UpdatePlayerInput(const Assets& assets, GameAudio& audio);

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
    FRAME_STEP_COUNT
};

struct FrameTimes {
    int64_t at[FRAME_STEP_COUNT];  // nanoseconds of a steady clock
};

// Room for the readings of the frames to come, given by the benchmark
// harness; while it is full (as it is unless given) no clock is read.
struct FrameTimeLog {
    FrameTimes* frames;
    int32_t capacity;
    int32_t count;  // frames completed
};

extern FrameTimeLog FrameLog;
