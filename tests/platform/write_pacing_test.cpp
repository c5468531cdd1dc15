#include <gtest/gtest.h>

#include <algorithm>

#include "platform/terminal/write_pacing.h"

namespace {

// A terminal that answers at once and draws at its speed, holding at most
// its capacity of bytes not yet drawn (its buffers and the pseudo-terminal's);
// a write waits for room.
struct SlowTerminal {
    double bytesPerUs, capacity;
    double backlog = 0;
    int64_t now = 0;
    void Advance(int64_t to)
    {
        backlog = std::max(0.0, backlog - bytesPerUs * (double)(to - now));
        now = to;
    }
    void Write(WritePacing& pacing, size_t bytes)
    {
        const int64_t start = now;
        const double room = capacity - (double)bytes;
        Advance(now + 5 + (backlog > room ? (int64_t)((backlog - room) / bytesPerUs) + 1 : 0));
        backlog += (double)bytes;
        NotePieceWritten(pacing, bytes, start, now);
    }
};

struct PacingCase {
    const char* name;
    double bytesPerUs, capacity;
    size_t frameBytes;
};

// The game writes frames as fast as the pacing lets it, 2 ms apart at the
// least; returns the most bytes the terminal held after a frame, in the
// second half of them, once it has been full and learned from.
double MostInFlight(const PacingCase& c, int frames)
{
    WritePacing pacing{};
    SlowTerminal terminal{c.bytesPerUs, c.capacity};
    terminal.now = 1000000;
    double most = 0;
    for (int frame = 0; frame < frames; frame++) {
        terminal.Advance(terminal.now + 2000 + PacingWait(pacing, terminal.now + 2000));
        BeginFrameWrite(pacing, c.frameBytes, terminal.now);
        for (size_t at = 0; at < c.frameBytes; at += WRITE_PIECE_BYTES)
            terminal.Write(pacing, std::min(WRITE_PIECE_BYTES, c.frameBytes - at));
        EndFrameWrite(pacing, terminal.now);
        if (frame >= frames / 2)
            most = std::max(most, terminal.backlog);
    }
    return most;
}

}  // namespace

TEST(WritePacing, ATerminalThatAnswersAtOnceButDrawsSlowlyHoldsAFrameOrTwo)
{
    const PacingCase cases[] = {
        {"240 x 130 at 1 MB a second, 256 KB of buffers", 1.0, 256 * 1024 + 18 * 1024, 167 * 1024},
        {"the same with 4 MB of buffers", 1.0, 4 << 20, 167 * 1024},
        {"80 x 25 at 200 KB a second", 0.2, 64 * 1024, 10 * 1024},
    };
    for (const PacingCase& c : cases)
        EXPECT_LE(MostInFlight(c, 200), 2.0 * (double)c.frameBytes) << c.name;
}

TEST(WritePacing, AFastTerminalIsNotPaced)
{
    WritePacing pacing{};
    SlowTerminal terminal{1000.0, 1 << 20};
    for (int frame = 0; frame < 100; frame++) {
        terminal.Advance(terminal.now + 1000);
        BeginFrameWrite(pacing, 167 * 1024, terminal.now);
        for (int piece = 0; piece < 41; piece++)
            terminal.Write(pacing, WRITE_PIECE_BYTES);
        EndFrameWrite(pacing, terminal.now);
        EXPECT_EQ(PacingWait(pacing, terminal.now), 0) << frame;
    }
}

// Twenty pieces, the first held up for `pause`, the others taking 1.5 ms
// each; or, with no pause, all at once.
int64_t WriteFrame(WritePacing& pacing, int64_t at, int64_t pause)
{
    BeginFrameWrite(pacing, 20 * WRITE_PIECE_BYTES, at);
    NotePieceWritten(pacing, WRITE_PIECE_BYTES, at, at + pause);
    at += pause;
    for (int piece = 1; piece < 20; piece++, at += pause ? 1500 : 10)
        NotePieceWritten(pacing, WRITE_PIECE_BYTES, at, at + (pause ? 1500 : 10));
    EndFrameWrite(pacing, at);
    return at;
}

TEST(WritePacing, OneFrameHeldUpIsNotTakenForTheSpeedTwoInARowAre)
{
    WritePacing pacing{};
    int64_t at = WriteFrame(pacing, 0, 5000);  // a busy machine's pause
    at = WriteFrame(pacing, at + 1000, 0);
    EXPECT_EQ(PacingWait(pacing, at), 0);
    at = WriteFrame(pacing, at + 1000, 5000);
    at = WriteFrame(pacing, at + 1000, 5000);
    EXPECT_GT(PacingWait(pacing, at), 0);
}
