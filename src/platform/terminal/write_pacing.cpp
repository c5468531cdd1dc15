#include "platform/terminal/write_pacing.h"

#include <algorithm>

// A frame that held the game up this long found the terminal full.
constexpr int64_t MIN_HELD_US = 20000;
// The speed is taken a little low, so that what the terminal held beyond
// the estimate drains away; it then draws a sixteenth fewer frames.
constexpr double SPEED_TAKEN = 15.0 / 16.0;

static void Drain(WritePacing& p, int64_t now)
{
    p.ahead = std::max(0.0, p.ahead - p.bytesPerUs * (double)(now - p.aheadAt));
    p.aheadAt = now;
}

// The first time, the terminal holds what was written unpaced less what it
// has drawn since.
static void TakeSpeed(WritePacing& p, double bytesPerUs, int64_t now)
{
    if (p.bytesPerUs > 0) {
        Drain(p, now);
    } else {
        p.ahead = std::max(0.0, p.unpacedBytes - bytesPerUs * (double)(now - p.unpacedSince));
        p.aheadAt = now;
    }
    p.bytesPerUs = bytesPerUs;
}

// The frame held the game up from the start of its write until its end or
// its answer: the terminal took it no faster than it draws. Two in a row
// confirm each other; a busy machine's pause in a terminal that draws fast
// holds up only one.
static void CountFrame(WritePacing& p, int64_t until)
{
    if (p.frameCounted || p.frameBytes == 0)
        return;
    p.frameCounted = true;
    const int64_t held = until - p.frameBegan;
    const double speed = held >= MIN_HELD_US ? (double)p.frameBytes / (double)held : 0;
    if (speed > 0 && p.lastSpeed > 0)
        TakeSpeed(p, std::min(speed, p.lastSpeed) * SPEED_TAKEN, until);
    p.lastSpeed = speed;
}

void NoteFrameWritten(WritePacing& p, size_t bytes, int64_t began, int64_t ended)
{
    CountFrame(p, p.frameEnded);  // its answer did not come
    if (p.bytesPerUs > 0) {
        Drain(p, began);
        p.ahead += (double)bytes;
    } else {
        if (p.unpacedBytes == 0)
            p.unpacedSince = began;
        p.unpacedBytes += (double)bytes;
    }
    p.frameBytes = bytes;
    p.frameBegan = began;
    p.frameEnded = ended;
    p.frameCounted = false;
}

void NoteFrameAnswered(WritePacing& p, int64_t at)
{
    CountFrame(p, std::max(at, p.frameEnded));
}

int64_t PacingWait(const WritePacing& p, int64_t now)
{
    if (p.bytesPerUs <= 0)
        return 0;
    const double ahead = p.ahead - p.bytesPerUs * (double)(now - p.aheadAt);
    return ahead <= 0 ? 0 : (int64_t)(ahead / p.bytesPerUs) + 1;
}
