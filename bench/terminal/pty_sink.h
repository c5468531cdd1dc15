#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A pseudo-terminal of a given size in raw mode, whose output a thread of
// its own reads as fast as it comes, so that a writer never waits for a
// terminal that draws. The reader splits what it reads into frames at the
// byte FRAME_END, which neither UTF-8 nor an escape sequence contains.
struct PtySink {
    int slave = -1;  // the terminal's side: the encoder writes here
    int master = -1;
    std::thread reader;
    std::mutex lock;
    std::condition_variable frame_ended;
    std::vector<size_t> frame_bytes;  // written by the reader under the lock
};

constexpr unsigned char FRAME_END = 0xFF;

void OpenPtySink(PtySink& sink, int32_t columns, int32_t rows);

// Writes every byte, or fails.
void WriteAll(int fd, const char* bytes, size_t count);

// Marks the end of a frame in the stream, after what was written so far.
void EndFrame(PtySink& sink);

// Waits until the reader has seen that many frame ends, closes the terminal
// and returns the bytes of each frame without its mark. Whoever else holds
// the terminal's side open must have closed it.
std::vector<size_t> ClosePtySink(PtySink& sink, size_t frames);
