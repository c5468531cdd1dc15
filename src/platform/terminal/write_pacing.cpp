#include "platform/terminal/write_pacing.h"

#include <algorithm>
#include <climits>

// A frame that held the game up this long, and twice as long as the
// quickest recent one, found the terminal full; one that held it up less
// shows how soon the terminal answers (kitty takes 30 ms for any frame),
// as does a frame smaller than this. Only a frame written this soon after
// the one before stopped holding the game up shows the terminal's pace,
// not the game's.
constexpr int64_t MIN_HELD_US = 20000;
constexpr int64_t HELD_OVER_QUICKEST = 2;
constexpr size_t MIN_SAMPLE_BYTES = 32768;
constexpr int64_t BACK_TO_BACK_US = 10000;
// Two frames in a row at speeds this close confirm each other; a busy
// machine's pause, or a small frame behind a large one, holds up only one.
constexpr double SPEED_AGREEMENT = 2.0;
// The speed is paced at a little lower, so that what the terminal held
// beyond the estimate drains away; it then draws a sixteenth fewer frames.
constexpr double SPEED_TAKEN = 15.0 / 16.0;

static void Drain(WritePacing& p, int64_t now)
{
    p.ahead = std::max(0.0, p.ahead - p.bytes_per_us * (double)(now - p.ahead_at));
    p.ahead_at = now;
}

// The first time, what the terminal holds is found by playing the recent
// frames through it at the speed seen.
static void TakeSpeed(WritePacing& p, double seen, int64_t now)
{
    if (p.bytes_per_us > 0) {
        Drain(p, now);
    } else {
        p.ahead = 0;
        for (size_t i = 0; i < PACING_HISTORY; i++) {
            const WrittenFrame& f = p.recent[(p.written + i) % PACING_HISTORY];
            if (f.bytes == 0)
                continue;
            p.bytes_per_us = seen;
            Drain(p, f.began);
            p.ahead += (double)f.bytes;
        }
        p.bytes_per_us = seen;
        Drain(p, now);
    }
    p.bytes_per_us = seen * SPEED_TAKEN;
}

static int64_t QuickestRecent(const WritePacing& p)
{
    int64_t quickest = INT64_MAX;
    for (const WrittenFrame& f : p.recent)
        if (f.bytes != 0 && f.held >= 0)
            quickest = std::min(quickest, f.held);
    return quickest;
}

static bool Agree(double a, double b)
{
    return a > 0 && b > 0 && a <= b * SPEED_AGREEMENT && b <= a * SPEED_AGREEMENT;
}

// The frame held the game up from the start of its write until its end or
// its answer: written right after the one before, it was taken in the time
// from that one's end or answer, no faster than the terminal draws.
static void CountFrame(WritePacing& p, int64_t until)
{
    if (p.frame_counted || p.frame_bytes == 0)
        return;
    p.frame_counted = true;
    const int64_t took = until - p.frame_began;
    const int64_t quickest = QuickestRecent(p);
    p.recent[(p.written - 1) % PACING_HISTORY].held = took;
    const bool held = took >= MIN_HELD_US && p.frame_bytes >= MIN_SAMPLE_BYTES &&
                      (quickest == INT64_MAX || took >= quickest * HELD_OVER_QUICKEST);
    const bool backToBack = p.last_until != 0 && p.frame_began - p.last_until <= BACK_TO_BACK_US;
    const double speed = held && backToBack ? (double)p.frame_bytes / (double)(until - p.last_until) : 0;
    if (Agree(speed, p.last_speed))
        TakeSpeed(p, std::min(speed, p.last_speed), until);
    p.last_speed = speed;
    p.last_until = until;
}

void NoteFrameWritten(WritePacing& p, size_t bytes, int64_t began, int64_t ended)
{
    CountFrame(p, p.frame_ended);  // its answer did not come
    if (p.bytes_per_us > 0) {
        Drain(p, began);
        p.ahead += (double)bytes;
    }
    p.recent[p.written % PACING_HISTORY] = {bytes, began, -1};
    p.written++;
    p.frame_bytes = bytes;
    p.frame_began = began;
    p.frame_ended = ended;
    p.frame_counted = false;
}

void NoteFrameAnswered(WritePacing& p, int64_t at)
{
    CountFrame(p, std::max(at, p.frame_ended));
}

int64_t PacingWait(const WritePacing& p, int64_t now)
{
    if (p.bytes_per_us <= 0)
        return 0;
    const double ahead = p.ahead - p.bytes_per_us * (double)(now - p.ahead_at);
    return ahead <= 0 ? 0 : (int64_t)(ahead / p.bytes_per_us) + 1;
}
