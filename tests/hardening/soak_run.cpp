// murkmoor_soak DIR [FRAMES [GAME_FRAMES]]: the real game on the headless
// backend for a long run of several games, throwing bombs all the time. After every frame
// handed over it checks what holds in any game; at each game's end it notes
// the resident memory, which must not grow after the first game.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/startup.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "world/lights.h"
#include "world/world.h"
#include "world/world_objects.h"

constexpr uint64_t DEFAULT_FRAMES = 200000;
constexpr uint32_t START_CLOCK = 20261218;
constexpr uint32_t CLOCK_STEP = 40;
// ENTER is tapped this often: it closes an end screen and starts the next
// game from the menu, and play ignores it.
constexpr uint64_t ENTER_PERIOD = 50;
constexpr int32_t TURN_PER_FRAME = 3;  // pixels of mouse motion
// A game still running this many frames after the last one ended is ended
// as a fatal bite ends it, so that the run passes through the end screen,
// the menu and a new game several times.
constexpr uint64_t DEFAULT_GAME_FRAMES = 20000;
// The allocator's bookkeeping and the pages it has not yet returned.
constexpr long MEMORY_SLACK_KB = 16 * 1024;

static uint64_t frameLimit = DEFAULT_FRAMES;
static uint64_t gameFrames = DEFAULT_GAME_FRAMES;
static uint32_t gamesSeen;
static uint64_t lastGameEnd;
static std::vector<long> residentAtGameEnd;

[[noreturn]] static void Fail(uint64_t frame, const char* what)
{
    std::printf("soak: frame %llu: %s\n", (unsigned long long)frame, what);
    PlatformExit(1);
}

static long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        std::abort();
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Monsters wrap into (-1, 2047]: just below 0 still truncates to texel 0.
static bool InWrappedWorld(float coordinate)
{
    return coordinate > -1.0f && coordinate <= 2047.0f;
}

// The session the program plays, for the hand-over hook to watch.
static Session* soakSession;

static void CheckWorld(uint64_t frame)
{
    if (soakSession->world.ObjectCount < 0 || soakSession->world.ObjectCount > soakSession->world.ObjectCapacity)
        Fail(frame, "the object count left the table");
    if (soakSession->world.lights.count < 0 || soakSession->world.lights.count > MAX_LIGHTS)
        Fail(frame, "the light count left the light list");
    for (int32_t i = 0; i < soakSession->world.ObjectCount; i++) {
        const Vec4& p = soakSession->world.WorldObjects[i].position;
        if (soakSession->world.WorldObjects[i].kind == KindMonster && !(InWrappedWorld(p.x) && InWrappedWorld(p.y)))
            Fail(frame, "a monster stands outside the wrapped world");
    }
}

static void Play(uint64_t frame)
{
    HeadlessSetKey(KeySpace, true);
    HeadlessSetKey(KeyEnter, frame % ENTER_PERIOD == 0);
    HeadlessMoveCursor(TURN_PER_FRAME, 0);
}

[[noreturn]] static void Finish(uint64_t frame)
{
    const long atEnd = ResidentKilobytes();
    std::printf("soak: frames=%llu games=%u hp=%d frags=%d objects=%d lights=%d", (unsigned long long)frame, soakSession->games_ended,
                soakSession->world.player.hp, soakSession->world.player.frags, soakSession->world.ObjectCount, soakSession->world.lights.count);
    for (size_t game = 0; game < residentAtGameEnd.size(); game++)
        std::printf(" rss_after_game_%zu=%ldkB", game + 1, residentAtGameEnd[game]);
    std::printf(" rss_at_end=%ldkB\n", atEnd);
    if (residentAtGameEnd.size() < 2)
        Fail(frame, "fewer than two games ended");
    residentAtGameEnd.push_back(atEnd);
    for (long resident : residentAtGameEnd)
        if (resident > residentAtGameEnd[0] + MEMORY_SLACK_KB)
            Fail(frame, "resident memory grew after the first game");
    PlatformExit(0);
}

static void OnHandOver(uint64_t frame, const Cell*, int32_t, int32_t)
{
    CheckWorld(frame);
    if (soakSession->games_ended != gamesSeen) {
        gamesSeen = soakSession->games_ended;
        lastGameEnd = frame;
        residentAtGameEnd.push_back(ResidentKilobytes());
    }
    if (frame - lastGameEnd == gameFrames)
        soakSession->world.player.hp = 0;
    if (frame >= frameLimit)
        Finish(frame);
    Play(frame);
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: murkmoor_soak GAME_DIRECTORY [FRAMES [GAME_FRAMES]]\n");
        return 2;
    }
    if (argc >= 3)
        frameLimit = std::strtoull(argv[2], nullptr, 10);
    if (argc == 4)
        gameFrames = std::strtoull(argv[3], nullptr, 10);
    HeadlessReset();
    HeadlessSetClock(START_CLOCK);
    HeadlessSetClockStep(CLOCK_STEP);
    HeadlessSetHandOverHook(OnHandOver);
    Play(0);
    Session session;
    soakSession = &session;
    RunMurkmoor(session);
}
