// frame_timings: the real game on the headless backend, timed. From a fixed
// seed it plays the same scripted game (walking, turning, a bomb every half
// second) through RunFrameLoop at each of the start menu's five sizes, and
// prints the median and 99th-percentile frame, the median of every pass,
// the process's CPU time per frame beside the wall time, and the cost of
// start-up and of setting up a game. With more than one thread it plays
// each game on one thread first, for the parallel overhead: the CPU time
// per frame on all the threads over that on one.
//
//   frame_timings [--dir DIR] [--frames N] [--seed S] [--threads N] [--cores N] [--json FILE]

#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/color_table.h"
#include "console/console_size.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "core/player.h"
#include "core/random.h"
#include "core/settings.h"
#include "game/objects_update.h"
#include "game/player_control.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"
#include "screens/start_menu.h"
#include "sound/sound.h"
#include "world/assets.h"
#include "world/lights.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

struct Options {
    std::string dir = ".";
    int32_t frames = 600;
    uint32_t seed = 1;
    int32_t threads = 0;  // 0: as many as the game uses
    int32_t cores = 0;    // 0: the cores the process was given
    std::string json;
};

struct MenuSize {
    int key;
    int32_t width, height;
};
const MenuSize MENU_SIZES[] = {{'1', 80, 25}, {'2', 80, 50}, {'3', 120, 50}, {'4', 160, 70}, {'5', 240, 130}};

struct Pass {
    const char* name;
    FrameStep from, to;
};
const Pass PASSES[] = {
    {"clear+panorama", StepFrameStart, StepBackground},
    {"RenderTerrain", StepBackground, StepTerrain},
    {"RenderWorldObjects", StepTerrain, StepObjects},
    {"figure", StepObjects, StepFigure},
    {"RunPostChain", StepFigure, StepPostChain},
    {"HUD+hand-over", StepPostChain, StepHandOver},
    {"UpdatePlayerInput", StepHandOver, StepInput},
    {"UpdateWorldObjects", StepInput, StepUpdate},
};
constexpr int PASS_COUNT = sizeof PASSES / sizeof PASSES[0];

struct SizeResult {
    MenuSize size;
    double median, p99;  // milliseconds, whole frames
    double passes[PASS_COUNT];
    double hand_over_p99;  // the most the presenter can hold the frame up
    double wall_mean, cpu_mean;  // milliseconds a frame, over the whole game
    double one_thread_cpu_mean;  // the same game on one thread
    int32_t frags, objects;  // at the end: the same at every size
};

// Milliseconds of the steps of start-up and of each game's set-up.
struct SetUpResult {
    double start_to_menu, load_assets, init_sound;
    std::vector<double> build_terrain, populate;
};

Options options;
SizeResult results[5];
SetUpResult setUp;
Session session;

using Clock = std::chrono::steady_clock;
const Clock::time_point PROGRAM_START = Clock::now();

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Step>
double Timed(Step step)
{
    const Clock::time_point start = Clock::now();
    step();
    return MillisecondsSince(start);
}

[[noreturn]] void Usage(const char* fault)
{
    std::fprintf(stderr,
                 "frame_timings: %s\nusage: frame_timings [--dir DIR] [--frames N] [--seed S] [--threads N] "
                 "[--cores N] [--json FILE]\n",
                 fault);
    std::exit(2);
}

uint32_t Number(const char* text, uint32_t lowest)
{
    char* end;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*text == '\0' || *text == '-' || *end != '\0' || errno != 0 || value < lowest || value > 1000000)
        Usage((std::string("not a fitting number: ") + text).c_str());
    return (uint32_t)value;
}

void ParseArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Usage(("unknown option or missing value: " + option).c_str());
        const char* value = argv[++i];
        if (option == "--dir")
            options.dir = value;
        else if (option == "--frames")
            options.frames = (int32_t)Number(value, 1);
        else if (option == "--seed")
            options.seed = Number(value, 0);
        else if (option == "--threads")
            options.threads = (int32_t)Number(value, 1);
        else if (option == "--cores")
            options.cores = (int32_t)Number(value, 1);
        else if (option == "--json")
            options.json = value;
        else
            Usage(("unknown option: " + option).c_str());
    }
}

// What the scripted player does, decided at each hand-over.
enum Phase { StartingUp, InMenu, Playing };
Phase phase;
int32_t menuFrames;
const MenuSize* chosenSize;

// Menu: the first frame marks the end of start-up; the size key, then
// ENTER, as a player would press them.
void ScriptMenu()
{
    if (menuFrames++ == 0) {
        if (setUp.start_to_menu == 0.0)
            setUp.start_to_menu = MillisecondsSince(PROGRAM_START);
        HeadlessSetKey(chosenSize->key, true);
    } else {
        HeadlessSetKey(chosenSize->key, false);
        HeadlessSetKey(KeyEnter, true);
    }
}

// Walks all the time with SPACE held, which the throw cooldown turns into
// a bomb every half second; every 80 frames turns left by key for 10,
// walks straight on for 30, turns right by mouse for 10. The player cannot
// die before the last frame, which ends the game.
void ScriptPlay()
{
    const int32_t frame = session.frame_log.count;
    const int32_t step = frame % 80;
    HeadlessSetKey(KeyLeft, step < 10);
    if (step >= 40 && step < 50)
        HeadlessMoveCursor(5, 0);
    session.world.player.hp = frame + 1 < options.frames ? 100 : 0;
}

void OnHandOver(uint64_t, const Cell*, int32_t, int32_t)
{
    if (phase == InMenu)
        ScriptMenu();
    else if (phase == Playing)
        ScriptPlay();
}

// StartUp's steps in its order, the two large ones timed.
void StartUpTimed()
{
    SeedRand(session.world.random, options.seed);
    LoadColorTable(COLOR_TABLE_FILE, session.colors);
    PlatformOpenConsole();
    ChangeFrameSize(session.presenter, session.colors, Settings.L_StartResolution_Width,
                    Settings.L_StartResolution_Height, session.frame);
    setUp.load_assets = Timed([] { LoadAssets(session.assets); });
    setUp.init_sound = Timed([] { InitSound(session.audio); });
}

void ChooseSizeInMenu(const MenuSize& size)
{
    phase = InMenu;
    menuFrames = 0;
    chosenSize = &size;
    RunStartMenu(session.world, session.assets, session.audio, session.clock, session.presenter, session.colors,
                 false, session.frame);
    HeadlessSetKey(KeyEnter, false);
}

// A game as the game cycle starts it, and without what an earlier game
// left behind, so that every size plays the very same game. The console's
// records, the pictures and the sounds stay as start-up and the menu left them.
void NewGame()
{
    session.world = World{};
    session.object_pass = ObjectPass{};
    session.control = PlayerControl{};
    session.hud = HudHistory{};
    session.flash = DamageFlash{};
    session.clock = FrameClock{};
    session.frame_log = {};
    session.games_ended = 0;
    StartNewGame(session.world);
    setUp.build_terrain.push_back(Timed([] { BuildTerrainMaps(session.world, session.assets); }));
    SeedRand(session.world.random, options.seed);  // every size plays the same world
    setUp.populate.push_back(Timed([] { PopulateWorld(session.world); }));
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, (size_t)(fraction * (double)values.size()));
    return values[index];
}

double Between(const FrameTimes& frame, FrameStep from, FrameStep to)
{
    return (double)(frame.at[to] - frame.at[from]) * 1e-6;
}

SizeResult Summarise(const MenuSize& size, const std::vector<FrameTimes>& frames)
{
    SizeResult result{};
    result.size = size;
    std::vector<double> values;
    for (const FrameTimes& frame : frames)
        values.push_back(Between(frame, StepFrameStart, StepFrameEnd));
    result.median = Percentile(values, 0.5);
    result.p99 = Percentile(values, 0.99);
    for (int p = 0; p < PASS_COUNT; p++) {
        values.clear();
        for (const FrameTimes& frame : frames)
            values.push_back(Between(frame, PASSES[p].from, PASSES[p].to));
        result.passes[p] = Percentile(values, 0.5);
        if (PASSES[p].to == StepHandOver)
            result.hand_over_p99 = Percentile(values, 0.99);
    }
    return result;
}

// The first `count` of the cores the process may use, before any thread is
// started, so that every thread the game starts inherits them.
void PinToCores(int32_t count)
{
    cpu_set_t given, kept;
    CPU_ZERO(&kept);
    if (sched_getaffinity(0, sizeof given, &given) != 0 || CPU_COUNT(&given) < count)
        Usage(("cannot pin to " + std::to_string(count) + " cores: fewer are usable").c_str());
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; cpu++)
        if (CPU_ISSET(cpu, &given)) {
            CPU_SET(cpu, &kept);
            taken++;
        }
    if (sched_setaffinity(0, sizeof kept, &kept) != 0)
        Usage("sched_setaffinity failed");
}

// User and system time of every thread of the process.
double ProcessCpuMilliseconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return (double)used.tv_sec * 1e3 + (double)used.tv_nsec * 1e-6;
}

SizeResult PlayGameAt(const MenuSize& size)
{
    ChooseSizeInMenu(size);
    NewGame();
    std::vector<FrameTimes> frames((size_t)options.frames);
    session.frame_log = {frames.data(), options.frames, 0};
    phase = Playing;
    HeadlessSetKey('W', true);
    HeadlessSetKey(KeySpace, true);
    const double cpuStart = ProcessCpuMilliseconds();
    const double wall = Timed([] { RunFrameLoop(session); });
    const double cpu = ProcessCpuMilliseconds() - cpuStart;
    HeadlessSetKey('W', false);
    HeadlessSetKey(KeySpace, false);
    frames.resize((size_t)session.frame_log.count);
    session.frame_log = {};
    SizeResult result = Summarise(size, frames);
    result.wall_mean = wall / (double)frames.size();
    result.cpu_mean = cpu / (double)frames.size();
    result.frags = session.world.player.frags;
    result.objects = session.world.ObjectCount;
    return result;
}

SizeResult PlayAt(const MenuSize& size)
{
    const int32_t threads = ParallelThreads();
    double oneThreadCpu = 0.0;
    if (threads > 1) {
        SetParallelThreads(1);
        oneThreadCpu = PlayGameAt(size).cpu_mean;
        SetParallelThreads(threads);
    }
    SizeResult result = PlayGameAt(size);
    result.one_thread_cpu_mean = threads > 1 ? oneThreadCpu : result.cpu_mean;
    return result;
}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

void PrintTable(double peak)
{
    std::printf("frame_timings: %d frames a size, seed %u, %d threads on %d usable of %u cores\n\n",
                options.frames, options.seed, ParallelThreads(), PlatformUsableCores(),
                std::thread::hardware_concurrency());
    std::printf("%-8s %8s %8s", "size", "median", "p99");
    for (const Pass& pass : PASSES)
        std::printf(" %*s", std::max(8, (int)std::strlen(pass.name)), pass.name);
    std::printf(" hand-over-p99 wall-mean cpu-mean cpu/wall cpu-1-thread overhead  frags objects\n");
    for (const SizeResult& r : results) {
        char size[16];
        std::snprintf(size, sizeof size, "%dx%d", r.size.width, r.size.height);
        std::printf("%-8s %8.3f %8.3f", size, r.median, r.p99);
        for (int p = 0; p < PASS_COUNT; p++)
            std::printf(" %*.3f", std::max(8, (int)std::strlen(PASSES[p].name)), r.passes[p]);
        std::printf(" %13.3f %9.3f %8.3f %8.2f %12.3f %8.2f  %5d %7d\n", r.hand_over_p99, r.wall_mean, r.cpu_mean,
                    r.cpu_mean / r.wall_mean, r.one_thread_cpu_mean, r.cpu_mean / r.one_thread_cpu_mean, r.frags,
                    r.objects);
    }
    std::printf("(milliseconds; frame = draw, post chain, hand-over, input, update, sound;\n"
                " cpu = user and system time of all the process's threads)\n\n");
    std::printf("start-up to the first menu frame %8.1f ms\n", setUp.start_to_menu);
    std::printf("LoadAssets                       %8.1f ms\n", setUp.load_assets);
    std::printf("InitSound                        %8.1f ms\n", setUp.init_sound);
    std::printf("BuildTerrainMaps, first game     %8.1f ms (median of all %.1f ms)\n", setUp.build_terrain[0],
                Median(setUp.build_terrain));
    std::printf("PopulateWorld, first game        %8.1f ms (median of all %.1f ms)\n", setUp.populate[0],
                Median(setUp.populate));
    std::printf("peak resident memory             %8.1f MB\n", peak);
}

void WriteJson(double peak)
{
    FILE* file = std::fopen(options.json.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "frame_timings: cannot write %s\n", options.json.c_str());
        std::exit(1);
    }
    std::fprintf(file,
                 "{\n  \"frames\": %d, \"seed\": %u, \"threads\": %d, \"usable_cores\": %d, \"cores\": %u,\n"
                 "  \"sizes\": [\n",
                 options.frames, options.seed, ParallelThreads(), PlatformUsableCores(),
                 std::thread::hardware_concurrency());
    for (int s = 0; s < 5; s++) {
        const SizeResult& r = results[s];
        std::fprintf(file, "    {\"width\": %d, \"height\": %d, \"median_ms\": %.4f, \"p99_ms\": %.4f", r.size.width,
                     r.size.height, r.median, r.p99);
        for (int p = 0; p < PASS_COUNT; p++)
            std::fprintf(file, ", \"%s\": %.4f", PASSES[p].name, r.passes[p]);
        std::fprintf(file,
                     ", \"hand-over p99\": %.4f, \"wall_mean_ms\": %.4f, \"cpu_mean_ms\": %.4f, "
                     "\"one_thread_cpu_mean_ms\": %.4f, \"overhead\": %.4f, \"frags\": %d, \"objects\": %d}%s\n",
                     r.hand_over_p99, r.wall_mean, r.cpu_mean, r.one_thread_cpu_mean,
                     r.cpu_mean / r.one_thread_cpu_mean, r.frags, r.objects, s < 4 ? "," : "");
    }
    std::fprintf(file,
                 "  ],\n  \"start_to_menu_ms\": %.2f, \"LoadAssets_ms\": %.2f, \"InitSound_ms\": %.2f,\n"
                 "  \"BuildTerrainMaps_first_ms\": %.2f, \"BuildTerrainMaps_median_ms\": %.2f,\n"
                 "  \"PopulateWorld_first_ms\": %.2f, \"PopulateWorld_median_ms\": %.2f,\n"
                 "  \"peak_resident_mb\": %.1f\n}\n",
                 setUp.start_to_menu, setUp.load_assets, setUp.init_sound, setUp.build_terrain[0],
                 Median(setUp.build_terrain), setUp.populate[0], Median(setUp.populate), peak);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    ParseArguments(argc, argv);
    if (options.cores)
        PinToCores(options.cores);
    if (chdir(options.dir.c_str()) != 0)
        Usage(("cannot enter the game directory " + options.dir).c_str());
    if (options.threads)
        SetParallelThreads(options.threads);
    HeadlessReset();
    HeadlessSetClockStep(40);  // 25 frames a second of game time: dt = 0.4
    HeadlessSetHandOverHook(OnHandOver);
    phase = StartingUp;
    ReadSettings();
    StartUpTimed();
    for (int s = 0; s < 5; s++)
        results[s] = PlayAt(MENU_SIZES[s]);
    const double peak = PeakResidentMegabytes();
    PrintTable(peak);
    if (!options.json.empty())
        WriteJson(peak);
    PlatformExit(0);
}
