// encoder_vs_ncurses: recorded frames (the headless runner's .cells dumps)
// encoded by our terminal encoder and by ncurses, each into a pseudo-terminal
// of the frame's size that is read as fast as it is written, in 24-bit and
// in 256 colours. Prints, per frame, the bytes the terminal received and
// the CPU time the encoding thread spent, the fastest of a few runs.
//
//   encoder_vs_ncurses [--runs N] FOLDER...

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "encoder_runs.h"
#include "fail.h"
#include "recording.h"

[[noreturn]] static void Usage(const char* fault)
{
    // Exit code 2 tells a wrong command line from a failed measurement, for which Fail exits with
    // 1.
    std::fprintf(stderr, "encoder_vs_ncurses: %s\nusage: encoder_vs_ncurses [--runs N] FOLDER...\n", fault);
    std::exit(2);
}

// One encoder under test. steps labels the two timings its run stores, so steps[0] must name what
// goes into step_seconds[0] and steps[1] what goes into step_seconds[1].
struct Contender {
    const char* name;
    const char* steps[2];
    EncoderRun (*run)(const Recording&, ColorMode);
};

// Compare picks these by position: entry 0 is the "ours" side of every ratio, entry 1 the ncurses
// side, so swapping the rows would turn the percentages round.
static const Contender CONTENDERS[] = {
    {"ours", {"EncodeFrame", "write"}, RunOurEncoder},
    {"ncurses", {"paint", "refresh"}, RunNcurses},
};

struct ColorChoice {
    const char* name;
    ColorMode mode;
};

// Compare sizes its result arrays and loops from this table, so a row added here is measured and
// printed without further changes.
static const ColorChoice COLORS[] = {{"truecolor", ColorModeTrue}, {"256", ColorMode256}};

static double Sum(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Takes a copy because sorting would lose the frame order the caller still needs. An even count
// averages the middle two: 1, 2, 4, 9 gives 3. The list must not be empty.
static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

static double TotalSeconds(const EncoderRun& run)
{
    return Sum(run.step_seconds[0]) + Sum(run.step_seconds[1]);
}

// The bytes do not change from run to run; the time does, with whatever
// else the machine is doing.
static EncoderRun FastestRun(const Contender& contender, const Recording& recording, ColorMode mode, int runs)
{
    // One whole run is kept rather than the fastest time of each frame, so all figures printed
    // come from the same pass. The first run is made outside the loop; runs = 1 therefore measures
    // once.
    EncoderRun best = contender.run(recording, mode);
    for (int i = 1; i < runs; i++) {
        EncoderRun next = contender.run(recording, mode);
        if (TotalSeconds(next) < TotalSeconds(best))
            best = std::move(next);
    }
    return best;
}

static double ChangedShare(const Recording& recording)
{
    size_t changed = 0;
    for (size_t frame = 1; frame < recording.frames.size(); frame++)
        for (size_t i = 0; i < recording.frames[frame].size(); i++)
            changed += !LooksSame(recording.frames[frame][i], recording.frames[frame - 1][i]);
    // Each frame is compared with the one before it, so 3 frames of 100 cells make 2 pairs; 10 and
    // 30 changed cells give 40 / 200 = 0.2. Fewer than two frames would break this divisor;
    // Compare turns those away first.
    const size_t pairs = recording.frames.size() - 1;
    return (double)changed / (double)(pairs * recording.frames[0].size());
}

// The mean of the frames after the first, which is drawn whole.
static double LaterFramesBytes(const EncoderRun& run)
{
    // size_t{0} makes the sum run in size_t; a plain 0 would add up in int. Counts of 5000, 100
    // and 300 give (100 + 300) / 2 = 200.
    return (double)std::accumulate(run.bytes.begin() + 1, run.bytes.end(), size_t{0}) / (double)(run.bytes.size() - 1);
}

static void PrintHeader()
{
    std::printf("%-33s%-27s%s\n", "", "bytes", "CPU time per frame, us");
    std::printf("%-10s %-8s %-12s %12s %14s %10s %10s\n", "colours", "encoder", "step", "first frame",
                "later frames", "mean", "median");
}

static void PrintRun(const char* colors, const Contender& contender, const EncoderRun& run)
{
    // The steps are added frame by frame because medians do not add up: steps of 1, 2, 9 and 9, 2,
    // 1 each have median 2, yet their sums 10, 4, 10 have median 10.
    std::vector<double> both(run.bytes.size());
    for (size_t i = 0; i < both.size(); i++)
        both[i] = run.step_seconds[0][i] + run.step_seconds[1][i];
    const double frames = (double)both.size();
    // The byte columns stay blank here, since bytes are counted per frame and not per step; the
    // "both" row carries them.
    for (int step = 0; step < 2; step++)
        std::printf("%-10s %-8s %-12s %12s %14s %10.1f %10.1f\n", step == 0 ? colors : "",
                    step == 0 ? contender.name : "", contender.steps[step], "", "",
                    Sum(run.step_seconds[step]) / frames * 1e6, Median(run.step_seconds[step]) * 1e6);
    std::printf("%-10s %-8s %-12s %12zu %14.0f %10.1f %10.1f\n", "", "", "both", run.bytes[0], LaterFramesBytes(run),
                Sum(both) / frames * 1e6, Median(both) * 1e6);
}

static void PrintComparison(const char* colors, const EncoderRun& ours, const EncoderRun& curses)
{
    // The last figure sets both of our steps against refresh alone, leaving out the painting. With
    // 2 ms for ours and 1 + 4 ms for ncurses it prints 40% and then 50%.
    std::printf("%s: ours takes %.0f%% of ncurses' bytes after the first frame and %.0f%% of its CPU time "
                "(%.0f%% of its refresh alone)\n",
                colors, 100.0 * LaterFramesBytes(ours) / LaterFramesBytes(curses),
                100.0 * TotalSeconds(ours) / TotalSeconds(curses),
                100.0 * TotalSeconds(ours) / Sum(curses.step_seconds[1]));
}

static void Compare(const char* folder, int runs)
{
    Recording recording;
    std::string error;
    if (!ReadRecording(folder, &recording, &error))
        Fail("%s", error.c_str());
    if (recording.frames.size() < 2)
        Fail("%s: one frame; the comparison needs a frame after the first", folder);
    std::printf("%s: %zu frames of %d x %d cells, %.1f%% of the cells change from frame to frame\n\n", folder,
                recording.frames.size(), recording.width, recording.height, 100.0 * ChangedShare(recording));
    constexpr size_t CHOICES = std::size(COLORS);
    EncoderRun ours[CHOICES], curses[CHOICES];
    PrintHeader();
    for (size_t colors = 0; colors < CHOICES; colors++) {
        ours[colors] = FastestRun(CONTENDERS[0], recording, COLORS[colors].mode, runs);
        curses[colors] = FastestRun(CONTENDERS[1], recording, COLORS[colors].mode, runs);
        PrintRun(COLORS[colors].name, CONTENDERS[0], ours[colors]);
        PrintRun("", CONTENDERS[1], curses[colors]);
    }
    std::printf("\n");
    for (size_t colors = 0; colors < CHOICES; colors++)
        PrintComparison(COLORS[colors].name, ours[colors], curses[colors]);
    std::printf("\n");
}

int main(int argc, char** argv)
{
    int runs = 3;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        char* end;
        const long value = std::strtol(argv[2], &end, 10);
        // An empty argument needs its own test, because strtol then stops at the terminator just
        // as it does after a valid number. Trailing text such as "5x" fails on *end, and an
        // overflowing number comes back as a limit of long, outside the range.
        if (*argv[2] == '\0' || *end != '\0' || value < 1 || value > 100)
            Usage("--runs needs a whole number 1..100");
        runs = (int)value;
        first = 3;
    }
    // Also reached by "--runs 5" with nothing after it, where first and argc are both 3.
    if (first >= argc)
        Usage("no folder of recorded frames");
    // ncurses writes wide characters in the locale's encoding.
    if (!std::setlocale(LC_ALL, "C.UTF-8") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        Fail("no C.UTF-8 locale");
    std::printf("CPU time: the encoding thread's user and system time, of the fastest run of %d.\n\n", runs);
    // A folder that fails ends the program, so the ones after it are not compared.
    for (int i = first; i < argc; i++)
        Compare(argv[i], runs);
}
