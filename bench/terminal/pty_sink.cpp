/*
 * Counts the bytes of each frame written to a pseudo-terminal. A reader thread drains the master
 * side and files a count under the lock at each end mark, while the caller writes frames and marks
 * to the slave side. Closing waits for the expected marks before it stops the reader.
 */
#include "pty_sink.h"

#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <termios.h>

#include "fail.h"

static void ReadUntilClosed(PtySink& sink)
{
    char buffer[65536];
    // Kept across reads, as a frame may arrive in pieces: 3 bytes, then 2 and a mark, are filed as
    // 5.
    size_t bytes = 0;  // of the frame being read
    for (;;) {
        const ssize_t n = read(sink.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // EIO once every descriptor of the terminal's side is closed
        const char* end = buffer + n;
        for (const char* at = buffer; at < end;) {
            const char* mark = std::find(at, end, (char)FRAME_END);
            bytes += (size_t)(mark - at);
            if (mark == end)
                break;
            std::lock_guard<std::mutex> hold(sink.lock);
            sink.frame_bytes.push_back(bytes);
            sink.frame_ended.notify_all();
            bytes = 0;
            at = mark + 1;
        }
    }
}

void OpenPtySink(PtySink& sink, int32_t columns, int32_t rows)
{
    winsize size = {(unsigned short)rows, (unsigned short)columns, 0, 0};
    if (openpty(&sink.master, &sink.slave, nullptr, nullptr, &size) != 0)
        Fail("cannot open a pseudo-terminal: %s", std::strerror(errno));
    // Raw: every byte goes through as written, with no newline translation.
    termios modes;
    tcgetattr(sink.slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(sink.slave, TCSANOW, &modes);
    sink.reader = std::thread(ReadUntilClosed, std::ref(sink));
}

void WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("cannot write to the pseudo-terminal: %s", std::strerror(errno));
        // write may take only part of the bytes; the loop goes on with the rest.
        bytes += n;
        count -= (size_t)n;
    }
}

void EndFrame(PtySink& sink)
{
    const char mark = (char)FRAME_END;
    WriteAll(sink.slave, &mark, 1);
}

std::vector<size_t> ClosePtySink(PtySink& sink, size_t frames)
{
    {
        std::unique_lock<std::mutex> hold(sink.lock);
        sink.frame_ended.wait(hold, [&] { return sink.frame_bytes.size() >= frames; });
    }
    // The lock is released by now, as the reader needs it to file a mark. Closing this side ends
    // the reader's read, which lets join return; the master stays open until then because the
    // reader is still using it.
    close(sink.slave);
    sink.reader.join();
    close(sink.master);
    sink.slave = sink.master = -1;
    return sink.frame_bytes;
}
