// murkmoor-headless: the real game on the headless backend, driven by a
// script of timed input, with frame dumps. Same arguments, same files.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_script.h"
#include "app/startup.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/readings/readings.h"
#include "world/world_objects.h"

// What the arguments ask for, with the values that hold when an option is not given. The clock and
// its step are in milliseconds, so the default step of 40 makes 25 steps to a second. When
// dump_all is set, dump_at no longer matters.
struct RunnerOptions {
    std::string dir = ".";
    uint32_t clock = 0;
    uint32_t step = 40;
    std::string script;
    uint64_t frames = 0;  // 0: no limit
    uint64_t games = 0;   // 0: no limit
    std::string dump_dir;
    std::set<uint64_t> dump_at;
    bool dump_all = false;
    bool pixels = false;
    std::string replay;  // a recording to play in place of the script
    std::string record;  // where to record the run
};

// One run: what it was asked for and the script's input still to come.
struct Runner {
    RunnerOptions options;
    std::vector<ScriptEvent> events;  // sorted by frame
    size_t next_event = 0;
};

// Also ends the run for faults found after parsing, such as a script that cannot be read or a
// directory that cannot be entered.
[[noreturn]] static void Usage(const char* fault)
{
    std::fprintf(stderr,
                 "murkmoor-headless: %s\n"
                 "usage: murkmoor-headless [--dir DIR] [--clock MS] [--step MS] [--script FILE]\n"
                 "                         [--frames N] [--games N] [--dump DIR] [--dump-at LIST] [--pixels]\n"
                 "                         [--record FILE]\n"
                 "       murkmoor-headless --replay FILE [--dir DIR] [--frames N] [--dump DIR] [--dump-at LIST]\n"
                 "                         [--pixels]\n",
                 fault);
    std::exit(2);
}

static uint64_t NumberArgument(const char* option, const char* text, uint64_t limit)
{
    char* end;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // An empty text would pass as 0, and strtoull turns "-1" into the largest value instead of
    // failing, hence the tests of the first character. The limit stops a value such as 4294967296
    // for --clock before the cast to 32 bits would make it 0.
    if (*text == '\0' || *text == '-' || *end != '\0' || errno != 0 || value > limit)
        Usage((std::string(option) + " needs a whole number, not \"" + text + "\"").c_str());
    return value;
}

static void ParseDumpList(const char* text, RunnerOptions& options)
{
    if (std::strcmp(text, "all") == 0) {
        options.dump_all = true;
        return;
    }
    std::stringstream list(text);
    std::string item;
    // "3,10,3" gives the frames 3 and 10, as the set drops repeats. An empty item, as in "3,,10",
    // is refused by NumberArgument, while an empty text yields no item and is caught below.
    while (std::getline(list, item, ','))
        options.dump_at.insert(NumberArgument("--dump-at", item.c_str(), UINT64_MAX));
    if (options.dump_at.empty())
        Usage("--dump-at needs frame numbers or all");
}

static void ParseArguments(int argc, char** argv, RunnerOptions& options)
{
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        // The one option without a value, so it is handled before the next argument is taken as
        // one.
        if (option == "--pixels") {
            options.pixels = true;
            continue;
        }
        // The name has not been compared yet, so a known option without its value and an unknown
        // one at the end get the same message.
        if (i + 1 >= argc)
            Usage(("unknown option or missing value: " + option).c_str());
        const char* value = argv[++i];
        if (option == "--dir")
            options.dir = value;
        else if (option == "--clock")
            options.clock = (uint32_t)NumberArgument("--clock", value, UINT32_MAX);
        else if (option == "--step")
            options.step = (uint32_t)NumberArgument("--step", value, UINT32_MAX);
        else if (option == "--script")
            options.script = value;
        else if (option == "--frames")
            options.frames = NumberArgument("--frames", value, UINT64_MAX);
        else if (option == "--games")
            options.games = NumberArgument("--games", value, UINT64_MAX);
        else if (option == "--dump")
            options.dump_dir = value;
        else if (option == "--dump-at")
            ParseDumpList(value, options);
        else if (option == "--replay")
            options.replay = value;
        else if (option == "--record")
            options.record = value;
        else
            Usage(("unknown option: " + option).c_str());
    }
    // These checks wait until every argument is read, so that the order of the options makes no
    // difference.
    if (!options.replay.empty() && !options.script.empty())
        Usage("--replay plays its recording's input: it takes no --script");
    if (!options.replay.empty() && !options.record.empty())
        Usage("--replay and --record go apart");
    if (options.pixels && options.dump_dir.empty())
        Usage("--pixels needs --dump");
    if (!options.dump_dir.empty() && !options.dump_all && options.dump_at.empty())
        Usage("--dump needs --dump-at");
}

// The recording holds every reading: no script input at all.
static std::vector<ScriptEvent> LoadScript(const std::string& script, bool replaying)
{
    if (replaying)
        return {};
    // Without a script ENTER starts the first game and is let go in play.
    if (script.empty())
        return {{0, ScriptKeyDown, KeyEnter}, {3, ScriptKeyUp, KeyEnter}};
    std::ifstream file(script);
    if (!file)
        Usage(("cannot read the script " + script).c_str());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScript(text, &events, &error))
        Usage((script + ": " + error).c_str());
    // The sort is stable, so that events of the same frame keep their order in the file: a key
    // pressed and let go in frame 5 must not end up held. ApplyEvents relies on the order by
    // frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

static void ApplyEvents(Runner& runner, uint64_t frame)
{
    // next_event only moves forward, so each event is applied once, and the <= also takes in
    // events of frames already past. Without a script, the call for frame 0 presses ENTER and the
    // one for frame 3 lets it go.
    for (; runner.next_event < runner.events.size() && runner.events[runner.next_event].frame <= frame;
         runner.next_event++) {
        const ScriptEvent& event = runner.events[runner.next_event];
        switch (event.action) {
        case ScriptKeyDown: HeadlessSetKey(event.value, true); break;
        case ScriptKeyUp: HeadlessSetKey(event.value, false); break;
        case ScriptMouse: HeadlessMoveCursor(event.value, 0); break;
        case ScriptStep: HeadlessSetClockStep((uint32_t)event.value); break;
        }
    }
}

static std::string DumpName(const std::string& dumpDir, uint64_t frame, const char* extension)
{
    char name[32];
    // Frame 42 becomes frame-000042.cells. The padding keeps the names in frame order up to
    // 999999; longer numbers are written with all their digits.
    std::snprintf(name, sizeof name, "frame-%06llu.%s", (unsigned long long)frame, extension);
    return dumpDir + "/" + name;
}

static void PutLittleEndian32(std::string& bytes, uint32_t value)
{
    // The low byte goes first whatever the machine's own order: 80 is written as the bytes 80, 0,
    // 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back((char)(value >> shift));
}

static void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "murkmoor-headless: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(file);
}

static void DumpFrame(const RunnerOptions& options, uint64_t frame, const Cell* cells, int32_t width, int32_t height,
                      const Frame& shown)
{
    const size_t count = (size_t)width * (size_t)height;
    // The file starts with 16 bytes, the 8-byte tag and two 32-bit sizes, and the cells follow as
    // they lie in memory. A reader therefore depends on the layout of Cell, and a change to that
    // struct changes the format.
    std::string bytes = "MMCELLS1";
    PutLittleEndian32(bytes, (uint32_t)width);
    PutLittleEndian32(bytes, (uint32_t)height);
    bytes.append((const char*)cells, count * sizeof(Cell));
    WriteFile(DumpName(options.dump_dir, frame, "cells"), bytes);
    if (!options.pixels)
        return;
    // A cleared frame shows the freshly cleared scene: black.
    const Pixel* pixels = shown.converted_from ? shown.converted_from : shown.ScenePixels.data();
    // A binary PPM with one pixel for each cell and three bytes for each pixel: a screen of 80x25
    // gives 2000 pixels, or 6000 bytes after the header.
    std::string image = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (size_t i = 0; i < count; i++) {
        const Pixel p = pixels[i];
        image.push_back((char)p.red);
        image.push_back((char)p.green);
        image.push_back((char)p.blue);
    }
    WriteFile(DumpName(options.dump_dir, frame, "ppm"), image);
}

// Prints the summary line and ends the process from inside the hand-over hook, so RunMurkmoor does
// not return to main on this path.
[[noreturn]] static void Stop(const Session& session, uint64_t frame)
{
    const World& world = session.world;
    std::printf("frames=%llu games=%u hp=%d frags=%d objects=%d seed=%u\n", (unsigned long long)frame,
                session.games_ended, world.player.hp, world.player.frags, world.ObjectCount, world.random.seed);
    PlatformExit(0);
}

static void OnHandOver(Runner& runner, const Session& session, uint64_t frame, const Cell* cells, int32_t width,
                       int32_t height)
{
    const RunnerOptions& options = runner.options;
    // The dump comes before the test for the end, so that with --frames 10 --dump-at 10 the last
    // frame is still written.
    if (!options.dump_dir.empty() && (options.dump_all || options.dump_at.count(frame)))
        DumpFrame(options, frame, cells, width, height, session.frame);
    // Scripted input still to come may close the last end screen first.
    if ((options.frames && frame >= options.frames) ||
        (options.games && session.games_ended >= options.games && runner.next_event == runner.events.size()))
        Stop(session, frame);
    // Applied after the test above, so a last event of frame 50 still counts as pending during
    // that hand-over, and --games can end the run at frame 51 at the earliest.
    ApplyEvents(runner, frame);
}

// Called when the recording is over, with an exit status taken from the report. A replay given
// --frames may end through Stop before that, with status 0.
static void TellReplayEnd(const ReplayReport& report)
{
    std::printf("%s\n", DescribeReplay(report).c_str());
    PlatformExit(ReplayStatus(report));
}

// Opened before the directory is entered, so that its name is the caller's.
static void OpenReplay(const std::string& path)
{
    std::string problem;
    // An empty path means that no replay was asked for.
    if (path.empty() || ReplayReadingsFrom(path, false, TellReplayEnd, &problem))
        return;
    std::fprintf(stderr, "murkmoor-headless: %s\n", problem.c_str());
    std::exit(REPLAY_REFUSED_STATUS);
}

int main(int argc, char** argv)
{
    Runner runner;
    ParseArguments(argc, argv, runner.options);
    const RunnerOptions& options = runner.options;
    runner.events = LoadScript(options.script, !options.replay.empty());
    OpenReplay(options.replay);
    // Like the script and the replay, the recording is named before the change of directory. The
    // dump files are opened during the run, so a relative --dump folder is looked up from the
    // directory given by --dir.
    if (!options.record.empty())
        RecordReadingsTo(options.record);
    if (!PlatformChangeDirectory(options.dir.c_str()))
        Usage(("cannot enter the game directory " + options.dir).c_str());
    // No sound device is probed: OpenAL mixes into its null output.
    PlatformSetEnvironment("ALSOFT_DRIVERS", "null");
    HeadlessReset();
    HeadlessSetClock(options.clock);
    HeadlessSetClockStep(options.step);
    const auto running = std::make_unique<Session>();
    Session& session = *running;
    // The hook keeps references to runner and session, so both have to outlive the run; as locals
    // of main they do.
    HeadlessSetHandOverHook([&runner, &session](uint64_t frame, const Cell* cells, int32_t width, int32_t height) {
        OnHandOver(runner, session, frame, cells, width, height);
    });
    // Comes after the clock is set up, so that a "0 step 16" in the script overrides --step, and
    // before the game starts, so that keys of frame 0 are already down for its first input.
    ApplyEvents(runner, 0);
    RunMurkmoor(session);
}
