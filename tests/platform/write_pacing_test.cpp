#include "platform/terminal/write_pacing.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A terminal that draws at its speed and holds at most its capacity of
// bytes not yet drawn (its buffers and the pseudo-terminal's): a write
// waits for room. It answers the status question after a frame as soon as
// it has read it, or once it has drawn it.
struct SlowTerminal {
    double bytes_per_us, capacity;
    bool answers_when_drawn;
    double backlog = 0;
    int64_t now = 1000000;
    void Advance(int64_t to)
    {
        backlog = std::max(0.0, backlog - bytes_per_us * (double)(to - now));
        now = to;
    }
    // Returns when the answer comes.
    int64_t Write(WritePacing& pacing, size_t bytes)
    {
        const int64_t began = now;
        const double room = capacity - (double)bytes;
        Advance(now + 5 + (backlog > room ? (int64_t)((backlog - room) / bytes_per_us) + 1 : 0));
        backlog += (double)bytes;
        NoteFrameWritten(pacing, bytes, began, now);
        return answers_when_drawn ? now + (int64_t)(backlog / bytes_per_us) : now;
    }
};

struct PacedRun {
    double most_held = 0;  // in the second half of the frames, once learned from
    int64_t took = 0;
};

// The game writes frames as fast as the answers and the pacing let it, 2 ms
// apart at the least.
PacedRun Play(SlowTerminal terminal, size_t frameBytes, int frames)
{
    WritePacing pacing{};
    PacedRun run;
    const int64_t start = terminal.now;
    for (int frame = 0; frame < frames; frame++) {
        terminal.Advance(terminal.now + 2000 + PacingWait(pacing, terminal.now + 2000));
        const int64_t answer = terminal.Write(pacing, frameBytes);
        if (frame >= frames / 2)
            run.most_held = std::max(run.most_held, terminal.backlog);
        terminal.Advance(std::max(answer, terminal.now));
        NoteFrameAnswered(pacing, answer);
    }
    run.took = terminal.now - start;
    return run;
}

}  // namespace

TEST(WritePacing, ATerminalThatAnswersAtOnceButDrawsSlowlyHoldsAFrameOrTwo)
{
    const struct {
        const char* name;
        double bytes_per_us, capacity;
        size_t frame_bytes;
    } cases[] = {
        {"240 x 130 at 1 MB a second, 256 KB of buffers", 1.0, 256 * 1024 + 18 * 1024, 167 * 1024},
        {"the same with 4 MB of buffers", 1.0, 4 << 20, 167 * 1024},
        {"120 x 50 at 200 KB a second", 0.2, 512 * 1024, 40 * 1024},
    };
    for (const auto& c : cases) {
        const PacedRun run = Play({c.bytes_per_us, c.capacity, false}, c.frame_bytes, 200);
        EXPECT_LE(run.most_held, 2.0 * (double)c.frame_bytes) << c.name;
    }
}

TEST(WritePacing, ATerminalThatAnswersWhenItHasDrawnIsPacedByItsAnswersAlone)
{
    const size_t frameBytes = 167 * 1024;
    const PacedRun run = Play({1.0, 4 << 20, true}, frameBytes, 100);
    const double drawing = 100.0 * (double)frameBytes;  // microseconds at 1 byte each
    EXPECT_LE((double)run.took, drawing * 1.1) << "frames lost to the pacing";
    EXPECT_LE(run.most_held, (double)frameBytes);
}

TEST(WritePacing, SmallFramesHeldUpShowOnlyHowSoonTheTerminalAnswers)
{
    WritePacing pacing{};
    for (int64_t frame = 0, at = 0; frame < 10; frame++, at += 31000) {
        NoteFrameWritten(pacing, 2048, at, at + 10);
        NoteFrameAnswered(pacing, at + 30000);
    }
    NoteFrameWritten(pacing, 167 * 1024, 310000, 310100);
    EXPECT_EQ(PacingWait(pacing, 310100), 0);
}

TEST(WritePacing, AFastTerminalIsNotPaced)
{
    WritePacing pacing{};
    SlowTerminal terminal{1000.0, 1 << 20, false};
    for (int frame = 0; frame < 100; frame++) {
        terminal.Advance(terminal.now + 1000);
        NoteFrameAnswered(pacing, terminal.Write(pacing, 167 * 1024));
        EXPECT_EQ(PacingWait(pacing, terminal.now), 0) << frame;
    }
}

TEST(WritePacing, OneFrameHeldUpIsNotTakenForTheSpeedTwoInARowAre)
{
    WritePacing pacing{};
    const size_t bytes = 80 * 1024;
    NoteFrameWritten(pacing, bytes, 0, 30000);  // a busy machine's pause
    NoteFrameAnswered(pacing, 30000);
    NoteFrameWritten(pacing, bytes, 31000, 31010);
    NoteFrameAnswered(pacing, 31010);
    EXPECT_EQ(PacingWait(pacing, 31010), 0);
    NoteFrameWritten(pacing, bytes, 32000, 62000);
    NoteFrameAnswered(pacing, 62000);
    NoteFrameWritten(pacing, bytes, 63000, 93000);
    NoteFrameAnswered(pacing, 93000);
    EXPECT_GT(PacingWait(pacing, 93000), 0);
}
