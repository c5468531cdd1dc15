#include "platform/terminal/input_reader.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/key_state.h"
#include "platform/platform.h"

namespace {

constexpr int CELL_WIDTH = 8;  // the decoder's cell size until the terminal tells another
constexpr int REPORTS = 200;

std::atomic<int32_t> motionX;
std::atomic<int32_t> motionY;

void MoveCursor(int32_t dx, int32_t dy)
{
    motionX += dx;
    motionY += dy;
}

void Ignore() {}

void Send(int fd, const std::string& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
}

// A mouse report of the pointer moving over the cell in that column.
std::string MouseAt(int column)
{
    return "\x1b[<35;" + std::to_string(column) + ";5M";
}

}  // namespace

// The reader thread decodes while the game's thread polls the same key
// table, as in play; run under the thread sanitizer, a shared field that is
// not safe to read across threads shows as a race.
TEST(InputReader, KeysAndMotionReachTheGameThreadWhileItReads)
{
    static KeyStateTable keys;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    StartInputReader(pipeEnds[0], &keys, {MoveCursor, Ignore, Ignore});

    std::atomic<bool> playing = true;
    std::atomic<int> pollsSeeingW = 0;
    std::thread game([&] {
        while (playing)
            if (QueryKey(keys, 'W', PlatformTime()) != 0)
                pollsSeeingW++;
    });
    for (int i = 0; i < REPORTS; i++) {
        // Split reads: the sequence's end comes with the next write.
        const std::string report = MouseAt(10 + i);
        Send(pipeEnds[1], report.substr(0, 4));
        Send(pipeEnds[1], report.substr(4) + "w");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The reader runs on its own thread; a busy machine may be slow to run
    // it, never unable to.
    const int32_t expected = (REPORTS - 1) * CELL_WIDTH;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (motionX != expected && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playing = false;
    game.join();

    EXPECT_EQ(motionX.load(), expected) << "every report's motion arrives, none twice";
    EXPECT_EQ(motionY.load(), 0);
    EXPECT_GT(pollsSeeingW.load(), 0);
}
