#pragma once

#include <cstddef>
#include <cstdint>

// How far the frames written run ahead of what the terminal has drawn, for
// terminals that answer the status question as soon as they read it and
// draw later. Such a terminal takes the first frames at once, into its
// buffers, and once those are full it takes a frame, and answers for it,
// no faster than it draws. Two frames in a row that held the game up show
// the speed; the recent frames, less what that speed has drawn, show how
// much the terminal holds. The next frame goes once it
// should have drawn them all. A terminal that answers when it has drawn
// shows the same speed, and holds nothing more.
// Times in microseconds.

// The recent frames: the quickest shows how soon the terminal answers, and
// when the speed becomes known they show what the terminal holds.
constexpr size_t PACING_HISTORY = 64;

struct WrittenFrame {
    size_t bytes;
    int64_t began;
    int64_t held;  // how long it held the game up, -1 while not known
};

struct WritePacing {
    double bytes_per_us;  // the speed paced at, 0 while unknown
    double ahead;       // bytes written that it has not drawn, by that speed
    int64_t ahead_at;    // when `ahead` was last brought up to date
    WrittenFrame recent[PACING_HISTORY];
    uint64_t written;  // frames, the next one's place in `recent`
    // The last frame: its bytes, when its write began and ended, whether
    // its time is counted; the one before it: when it stopped holding the
    // game up, and the speed at which it was taken, 0 when not known.
    size_t frame_bytes;
    int64_t frame_began, frame_ended;
    bool frame_counted;
    int64_t last_until;
    double last_speed;
};

void NoteFrameWritten(WritePacing& pacing, size_t bytes, int64_t began, int64_t ended);
// The answer to the status question written after the last frame came.
void NoteFrameAnswered(WritePacing& pacing, int64_t at);

// Microseconds until the next frame may be written; 0 for at once.
int64_t PacingWait(const WritePacing& pacing, int64_t now);
