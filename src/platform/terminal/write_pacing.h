#pragma once

#include <cstddef>
#include <cstdint>

// How far the frames written run ahead of what the terminal has drawn, for
// terminals that answer the status question as soon as they read it and
// draw later. Such a terminal takes the first frames at once, into its
// buffers, and once those are full it takes a frame, and answers for it,
// no faster than it draws. Two frames in a row that held the game up show
// the speed; the frames written since the start, less what that speed has
// drawn, show how much the terminal holds. The next frame goes once it
// should have drawn them all. A terminal that answers when it has drawn
// shows the same speed, and holds nothing more.
// Times in microseconds.

struct WritePacing {
    double bytesPerUs;  // the terminal's speed, 0 while unknown
    double ahead;       // bytes written that it has not drawn, by that speed
    int64_t aheadAt;    // when `ahead` was last brought up to date
    // Written while the speed was unknown, from when.
    double unpacedBytes;
    int64_t unpacedSince;
    // The last frame: its bytes, when its write began and ended, whether
    // its time is counted; and the speed at which the one before it was
    // taken when it held the game up, else 0.
    size_t frameBytes;
    int64_t frameBegan, frameEnded;
    bool frameCounted;
    double lastSpeed;
};

void NoteFrameWritten(WritePacing& pacing, size_t bytes, int64_t began, int64_t ended);
// The answer to the status question written after the last frame came.
void NoteFrameAnswered(WritePacing& pacing, int64_t at);

// Microseconds until the next frame may be written; 0 for at once.
int64_t PacingWait(const WritePacing& pacing, int64_t now);
