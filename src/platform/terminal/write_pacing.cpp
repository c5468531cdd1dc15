#include "platform/terminal/write_pacing.h"

#include <algorithm>

// A piece that takes this long was held up: the terminal takes less than
// 4 MB a second.
constexpr int64_t HELD_PIECE_US = 1000;
// The speed is taken from a held-up stretch this long and large at least,
// so that a busy machine's pause in a fast terminal is not taken for it.
constexpr int64_t MIN_HELD_US = 20000;
constexpr size_t MIN_HELD_BYTES = WRITE_PIECE_BYTES;
// The speed is taken a little low: a terminal paced too fast fills again,
// one paced too slow only draws a few frames fewer.
constexpr double SPEED_TAKEN = 7.0 / 8.0;
// Two frames in a row held up at speeds this close confirm each other; a
// busy machine's pause in a terminal that draws fast holds up only one.
constexpr double SPEED_AGREEMENT = 2.0;

static void Drain(WritePacing& p, int64_t now)
{
    p.ahead = std::max(0.0, p.ahead - p.bytesPerUs * (double)(now - p.aheadAt));
    p.aheadAt = now;
}

void BeginFrameWrite(WritePacing& p, size_t bytes, int64_t now)
{
    Drain(p, now);
    p.frameBytes = bytes;
    p.atOnce = p.heldBytes = 0;
    p.heldSince = 0;
}

void NotePieceWritten(WritePacing& p, size_t bytes, int64_t start, int64_t end)
{
    if (p.heldSince != 0)
        p.heldBytes += bytes;
    else if (end - start >= HELD_PIECE_US)
        p.heldSince = end;
    else
        p.atOnce += bytes;
}

// Held up twice, the terminal is full: it holds what it held before the
// write and what it took at once, the piece held up partly; or, the first
// time, what was written unpaced less what it has drawn since.
static void LearnFromHoldUp(WritePacing& p, double bytesPerUs, int64_t now)
{
    p.bytesPerUs = bytesPerUs * SPEED_TAKEN;
    const double held = (double)(p.atOnce + WRITE_PIECE_BYTES);
    const double unpaced = p.unpacedBytes + (double)p.frameBytes - p.bytesPerUs * (double)(now - p.unpacedSince);
    p.capacity = std::max({p.capacity, p.ahead + held, unpaced});
    p.unpacedBytes = 0;
    p.ahead = p.capacity;
    p.aheadAt = now;
}

static bool Agree(double a, double b)
{
    return a <= b * SPEED_AGREEMENT && b <= a * SPEED_AGREEMENT;
}

void EndFrameWrite(WritePacing& p, int64_t now)
{
    const bool heldUp = p.heldSince != 0 && now - p.heldSince >= MIN_HELD_US && p.heldBytes >= MIN_HELD_BYTES;
    const double speed = heldUp ? (double)p.heldBytes / (double)(now - p.heldSince) : 0;
    const double before = p.heldSpeed;
    p.heldSpeed = speed;
    if (heldUp && Agree(speed, before)) {
        LearnFromHoldUp(p, std::min(speed, before), now);
    } else if (p.bytesPerUs > 0) {
        p.ahead += (double)p.frameBytes;
    } else {
        if (p.unpacedBytes == 0)
            p.unpacedSince = now;
        p.unpacedBytes += (double)p.frameBytes;
    }
}

int64_t PacingWait(const WritePacing& p, int64_t now)
{
    if (p.bytesPerUs <= 0)
        return 0;
    const double ahead = p.ahead - p.bytesPerUs * (double)(now - p.aheadAt);
    const double allowed = (double)p.frameBytes / 4;
    return ahead <= allowed ? 0 : (int64_t)((ahead - allowed) / p.bytesPerUs) + 1;
}
