// key_delay: how long a key waits behind the picture in a terminal that
// draws slower than the game writes. The game side is the real presenter
// and terminal backend, handing over a 240 x 130 frame every 16 ms in which
// the lower half changes. The terminal side is ours: it takes in what the game
// writes (up to a backlog of its own), draws it at a fixed rate, answers a
// status question when it draws it, and handles each key typed after the
// output that came in before it, as a terminal does that drains its input
// queue in order. Prints the median and worst delay from a key typed to
// the game seeing it. With --answer-on-read the terminal answers a status
// question as soon as it takes it in, before it has drawn what came
// before it, as xterm and rxvt-unicode do.
//
//   key_delay [--keys N] [--rate BYTES_PER_SECOND] [--backlog BYTES] [--answer-on-read]

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console_size.h"
#include "fail.h"
#include "platform/key_state.h"
#include "platform/platform.h"

constexpr int32_t WIDTH = 240;
constexpr int32_t HEIGHT = 130;
constexpr uint32_t FRAME_MS = 16;
constexpr int64_t KEY_INTERVAL_US = 97000;  // off the frame period, so keys fall at every phase
constexpr size_t DRAW_PIECE = 16384;        // drawn between two looks at the clock
static const char STATUS_ANSWER[] = "\x1b[0n";

// Finds a sequence in a stream, byte by byte.
struct Matcher {
    const char* text;
    size_t matched = 0;
    bool Step(char b)
    {
        matched = b == text[matched] ? matched + 1 : b == text[0] ? 1 : 0;
        if (text[matched] != '\0')
            return false;
        matched = 0;
        return true;
    }
};

static int64_t Microseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static void SleepMicroseconds(int64_t us)
{
    if (us <= 0)
        return;
    timespec left = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

static void WriteAll(int fd, const void* bytes, size_t count)
{
    const char* at = (const char*)bytes;
    while (count > 0) {
        const ssize_t n = write(fd, at, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("write: %s", std::strerror(errno));
        at += n;
        count -= (size_t)n;
    }
}

// The game, in the child on the terminal's side. Reports each key it sees
// as the letter and the time on the report pipe.
[[noreturn]] static void PlayGame(int report)
{
    PlatformOpenConsole();
    Presenter presenter;
    Frame picture;
    ChangeFrameSize(presenter, BlankCellColors(), WIDTH, HEIGHT, picture);
    uint32_t nextFrame = PlatformTime();
    for (uint32_t frame = 0;;) {
        if (TimeReached(PlatformTime(), nextFrame)) {
            // Runs of four cells in one colour; the lower half moves.
            for (int32_t i = 0; i < WIDTH * HEIGHT; i++) {
                const uint32_t run = (uint32_t)(i / 4) + (i >= WIDTH * HEIGHT / 2 ? frame : 0);
                picture.BackCells[i] = {(uint8_t)(0xB0 + run % 3), 0, (uint16_t)(run * 37 % 256)};
            }
            PresentFrame(presenter, picture);
            frame++;
            nextFrame += FRAME_MS;
        }
        for (int key = 'A'; key <= 'Z'; key++)
            if (PlatformKeyState(key) & 1) {
                const int64_t seen[2] = {key, Microseconds()};
                WriteAll(report, seen, sizeof seen);
            }
        PlatformSleep(1);
    }
}

// What the terminal has to handle, in the order it came: output of the
// game, or a key typed (its letter, when typed).
struct Event {
    std::string output;
    int key = 0;
    int64_t typed = 0;
    int64_t sent = 0;  // to the game
};

struct Terminal {
    int master = -1;
    size_t backlog_limit = 0;
    bool answer_on_read = false;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Event> events;
    size_t backlog = 0;  // bytes of output queued
    bool closed = false;
};

static void AnswerQuestions(int master, Matcher& question, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (question.Step(bytes[i]))
            WriteAll(master, STATUS_ANSWER, sizeof STATUS_ANSWER - 1);
}

// Takes the game's output in as it comes, while the backlog has room.
static void TakeInOutput(Terminal& t)
{
    char buffer[65536];
    Matcher question = {"\x1b[5n"};
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(t.lock);
            t.changed.wait(hold, [&] { return t.backlog < t.backlog_limit || t.closed; });
            if (t.closed)
                return;
        }
        const ssize_t n = read(t.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        std::lock_guard<std::mutex> hold(t.lock);
        if (n <= 0) {
            t.closed = true;
            t.changed.notify_all();
            return;
        }
        if (t.answer_on_read)
            AnswerQuestions(t.master, question, buffer, (size_t)n);
        t.events.push_back({std::string(buffer, (size_t)n)});
        t.backlog += (size_t)n;
        t.changed.notify_all();
    }
}

static void TypeKeys(Terminal& t, int keys)
{
    int64_t next = Microseconds() + KEY_INTERVAL_US;
    for (int i = 0; i < keys; i++) {
        SleepMicroseconds(next - Microseconds());
        next += KEY_INTERVAL_US;
        std::lock_guard<std::mutex> hold(t.lock);
        t.events.push_back({std::string(), 'a' + i % 26, Microseconds()});
        t.changed.notify_all();
    }
}

struct Drawn {
    std::vector<Event> keys;  // in the order typed, with their times
    size_t bytes = 0, frames = 0;
};

// Draws the output at the rate, answering the status questions in it as it
// reaches them; sends each key when it comes to it.
static Drawn Draw(Terminal& t, int keys, double rate)
{
    Drawn drawn;
    std::vector<Event>& typed = drawn.keys;
    Matcher question = {"\x1b[5n"}, frame = {"\x1b[?2026h"};
    while ((int)typed.size() < keys) {
        Event e;
        {
            std::unique_lock<std::mutex> hold(t.lock);
            t.changed.wait(hold, [&] { return !t.events.empty() || t.closed; });
            if (t.events.empty())
                Fail("the game ended early");
            e = std::move(t.events.front());
            t.events.pop_front();
        }
        if (e.key != 0) {
            const char letter = (char)e.key;
            WriteAll(t.master, &letter, 1);
            e.sent = Microseconds();
            typed.push_back(e);
            continue;
        }
        for (size_t at = 0; at < e.output.size(); at += DRAW_PIECE) {
            const size_t piece = std::min(DRAW_PIECE, e.output.size() - at);
            const int64_t start = Microseconds();
            if (!t.answer_on_read)
                AnswerQuestions(t.master, question, e.output.data() + at, piece);
            for (size_t i = at; i < at + piece; i++)
                drawn.frames += frame.Step(e.output[i]);
            SleepMicroseconds(start + (int64_t)((double)piece / rate * 1e6) - Microseconds());
        }
        drawn.bytes += e.output.size();
        std::lock_guard<std::mutex> hold(t.lock);
        t.backlog -= e.output.size();
        t.changed.notify_all();
    }
    return drawn;
}

static int64_t Percentile(std::vector<int64_t> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, (size_t)(fraction * (double)values.size()))];
}

static long Option(int argc, char** argv, const char* name, long fallback)
{
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], name) == 0)
            return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}

int main(int argc, char** argv)
{
    const int keys = (int)Option(argc, argv, "--keys", 200);
    const double rate = (double)Option(argc, argv, "--rate", 1000000);
    Terminal t;
    t.backlog_limit = (size_t)Option(argc, argv, "--backlog", 4 << 20);
    for (int i = 1; i < argc; i++)
        t.answer_on_read = t.answer_on_read || std::strcmp(argv[i], "--answer-on-read") == 0;
    int reportPipe[2];
    if (pipe(reportPipe) != 0)
        Fail("pipe: %s", std::strerror(errno));
    winsize size = {HEIGHT, WIDTH, 0, 0};
    const pid_t game = forkpty(&t.master, nullptr, nullptr, &size);
    if (game < 0)
        Fail("forkpty: %s", std::strerror(errno));
    if (game == 0) {
        close(reportPipe[0]);
        setenv("COLORTERM", "truecolor", 1);
        PlayGame(reportPipe[1]);
    }
    close(reportPipe[1]);
    std::thread intake(TakeInOutput, std::ref(t));
    std::thread typist(TypeKeys, std::ref(t), keys);
    const Drawn drawn = Draw(t, keys, rate);
    const std::vector<Event>& typed = drawn.keys;
    typist.join();

    // The same letter sent twice before the game looks is seen once: a key
    // is matched with the first sighting of its letter after it was sent.
    std::vector<std::deque<int64_t>> seen(26);
    int64_t report[2];
    for (pollfd ready = {reportPipe[0], POLLIN, 0}; poll(&ready, 1, 2000) > 0;) {
        if (read(reportPipe[0], report, sizeof report) != (ssize_t)sizeof report)
            Fail("a report of the game was cut short");
        seen[(size_t)(report[0] - 'A') % 26].push_back(report[1]);
    }
    std::vector<int64_t> delays;
    for (const Event& key : typed) {
        std::deque<int64_t>& times = seen[(size_t)(key.key - 'a')];
        while (!times.empty() && times.front() < key.sent)
            times.pop_front();
        if (times.empty())
            Fail("the game did not see key %zu, %c", delays.size() + 1, (char)key.key);
        delays.push_back(times.front() - key.typed);
    }
    kill(game, SIGKILL);  // the terminal is ours: nothing to give back
    waitpid(game, nullptr, 0);
    {
        std::lock_guard<std::mutex> hold(t.lock);
        t.closed = true;
        t.changed.notify_all();
    }
    close(t.master);
    intake.join();
    std::printf("%u cores; drawn at %.0f bytes/s, backlog at most %zu bytes, answered when %s: %zu frames of %zu "
                "bytes on average; %zu keys, delay median %.1f ms, 90%% %.1f ms, worst %.1f ms\n",
                (unsigned)PlatformUsableCores(), rate, t.backlog_limit, t.answer_on_read ? "read" : "drawn", drawn.frames,
                drawn.frames ? drawn.bytes / drawn.frames : 0, delays.size(),
                (double)Percentile(delays, 0.5) / 1000, (double)Percentile(delays, 0.9) / 1000,
                (double)*std::max_element(delays.begin(), delays.end()) / 1000);
}
