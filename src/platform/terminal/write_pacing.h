#pragma once

#include <cstddef>
#include <cstdint>

// How far the frames written run ahead of what the terminal has drawn, for
// terminals that answer the status question as soon as they read it and
// draw later. Such a terminal shows its drawing speed only when it is full:
// then it takes a frame's pieces no faster than it draws. The pacing learns
// that speed and what the terminal held when a write was held up, and lets
// the next frame go once the terminal should have drawn all but a quarter
// of a frame. Times in microseconds.

// A frame is written in pieces of this size, each timed.
constexpr size_t WRITE_PIECE_BYTES = 4096;

struct WritePacing {
    double bytesPerUs;    // the terminal's speed when full, 0 while unknown
    double ahead;         // bytes written that it has not drawn, by that speed
    int64_t aheadAt;      // when `ahead` was last brought up to date
    double capacity;      // the most it was seen to hold
    double heldSpeed;     // the last frame's held-up speed, 0 when it went at once
    size_t frameBytes;    // of the last frame written
    // Written while the speed was unknown, from when.
    double unpacedBytes;
    int64_t unpacedSince;
    // The frame being written.
    size_t atOnce;        // bytes taken before the first piece held up
    size_t heldBytes;     // bytes taken after it
    int64_t heldSince;    // when that piece ended, 0 while none was held up
};

void BeginFrameWrite(WritePacing& pacing, size_t bytes, int64_t now);
void NotePieceWritten(WritePacing& pacing, size_t bytes, int64_t start, int64_t end);
void EndFrameWrite(WritePacing& pacing, int64_t now);

// Microseconds until the next frame may be written; 0 for at once.
int64_t PacingWait(const WritePacing& pacing, int64_t now);
