// The whole game on the headless backend: from a fixed seed a scripted
// player walks, turns and throws bombs, then stands still until the monsters
// have bitten it to death. Each game runs in a child process of its own, from
// program start to the game-over screen.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/player.h"
#include "app/random.h"
#include "app/startup.h"
#include "data_set.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t START_CLOCK = 4242;  // the random seed
constexpr uint32_t FRAME_MS = 40;
constexpr uint64_t THROWING_FRAMES = 1000;
constexpr uint64_t FRAME_LIMIT = 9000;

// Small pictures and few frames keep the data quick to make; monsters
// notice the player from far away.
const char* const CONFIG = R"(
L_StartResolution_Width = 80
L_StartResolution_Height = 25
waterlevel = 12
L_Fog_Enabled = 0
L_Fog_R = 132
L_Fog_G = 142
L_Fog_B = 150
L_Bloom_Enabled = 0
L_Bloom_Threshold = 170
L_Bloom_High = 0.0625
L_Bloom_Low = 0.012
L_HDR_Nonlinear_Tonemaping_Enabled = 1
L_Light_Enabled = 1
L_Light_Abmient = 0.6
L_Skip_Menu = 1
view_dist = 60
L_Monster_View_Dist = 120
L_Monster_Animation_Frames = {
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  2, 2, 2, 2, 2, 2, 2, 2, 0, 2,
}
L_BombThrowHor = 1.0
L_BombThrowVert = 1.0
L_BombThrowTimer = 3.0
)";

struct GameRecord {
    bool ended;
    uint64_t frames;          // handed over when the game-over screen came
    uint64_t first_play;      // frame at which the game was first shown
    uint64_t first_bite;      // frame at which hp first fell
    int32_t frags_thrown;     // frags when the player stopped throwing
    uint32_t seed;
    int32_t hp;
    int32_t frags;
    int32_t objects;
    Vec4 position;
    float yaw;
    uint64_t world_hash;      // every object and every texel
};

uint64_t Hash(const void* data, size_t size, uint64_t hash)
{
    const uint8_t* bytes = (const uint8_t*)data;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * 1099511628211u;
    return hash;
}

GameRecord record;
int resultPipe;

void Finish(uint64_t frame)
{
    record.frames = frame;
    record.seed = RandSeed();
    record.hp = Player.hp;
    record.frags = Player.frags;
    record.objects = ObjectCount;
    record.position = Player.position;
    record.yaw = Player.yaw;
    uint64_t hash = Hash(WorldObjects, sizeof(WorldObject) * (size_t)ObjectCount, 14695981039346656037u);
    record.world_hash = Hash(TerrainMap, sizeof(Texel) * TERRAIN_SIZE * TERRAIN_SIZE, hash);
    ssize_t written = write(resultPipe, &record, sizeof record);
    _exit(written == (ssize_t)sizeof record ? 0 : 3);
}

// Walks in a wide circle throwing bombs ahead, then stands and lets the
// monsters bite. Bombs dropped at its own feet would dig a pit below the
// water that neither the player nor the monsters could enter.
void FollowScript(uint64_t frame)
{
    if (gamesEnded > 0) {
        record.ended = true;
        Finish(frame);
    }
    if (frame >= FRAME_LIMIT)
        Finish(frame);
    if (record.first_play == 0 && Player.hp == 100)
        record.first_play = frame;
    if (record.first_play != 0 && record.first_bite == 0 && Player.hp < 100)
        record.first_bite = frame;
    if (frame == 1) {
        HeadlessSetKey('W', true);
        HeadlessSetKey(KeySpace, true);
    }
    if (frame < THROWING_FRAMES && frame % 50 == 25)
        HeadlessMoveCursor(40, 0);
    if (frame == THROWING_FRAMES) {
        record.frags_thrown = Player.frags;
        HeadlessSetKey('W', false);
        HeadlessSetKey(KeySpace, false);
    }
}

[[noreturn]] void PlayInChild(const fs::path& folder)
{
    if (chdir(folder.c_str()) != 0)
        _exit(2);
    HeadlessReset();
    HeadlessSetClock(START_CLOCK);
    HeadlessSetClockStep(FRAME_MS);
    HeadlessSetHandOverHook([](uint64_t frame, const Cell*, int32_t, int32_t) { FollowScript(frame); });
    RunMurkmoor();
}

class WholeGameTest : public ::testing::Test {
protected:
    static fs::path folder;

    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("murkmoor_whole_game_" + std::to_string(getpid()));
        fs::create_directories(folder);
        FILE* config = std::fopen((folder / "config.lua").c_str(), "w");
        ASSERT_NE(config, nullptr);
        std::fputs(CONFIG, config);
        std::fclose(config);
        const fs::path here = fs::current_path();
        fs::current_path(folder);
        DataOptions options;
        options.folder = "data";
        options.quick = true;
        ReadFrameCounts(options);
        ASSERT_TRUE(MakeDataSet(options));
        fs::current_path(here);
    }

    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Starts a game in a child; Collect waits for its record.
    static pid_t Start(int* pipeRead)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return -1;
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            resultPipe = ends[1];
            PlayInChild(folder);
        }
        close(ends[1]);
        *pipeRead = ends[0];
        return child;
    }

    static GameRecord Collect(pid_t child, int pipeRead)
    {
        GameRecord result{};
        ssize_t got = read(pipeRead, &result, sizeof result);
        close(pipeRead);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        EXPECT_EQ(got, (ssize_t)sizeof result);
        return result;
    }
};

fs::path WholeGameTest::folder;

TEST_F(WholeGameTest, AScriptedPlayerFragsIsBittenAndLosesTheSameWayEveryTime)
{
    int firstPipe, secondPipe;
    pid_t first = Start(&firstPipe);
    ASSERT_GT(first, 0);
    pid_t second = Start(&secondPipe);
    ASSERT_GT(second, 0);
    GameRecord a = Collect(first, firstPipe);
    GameRecord b = Collect(second, secondPipe);

    EXPECT_TRUE(a.ended) << "no end after " << a.frames << " frames, hp " << a.hp;
    EXPECT_LE(a.hp, 0);
    EXPECT_GT(a.frags_thrown, 0);
    EXPECT_GE(a.frags, a.frags_thrown);
    EXPECT_LT(a.frags, 1000);
    EXPECT_GT(a.first_bite, a.first_play);
    EXPECT_GT(a.frames, THROWING_FRAMES);
    EXPECT_EQ(a.seed, START_CLOCK);
    std::printf("ended after %llu frames: hp %d, frags %d (%d while throwing), play from frame %llu, first bite at %llu\n",
                (unsigned long long)a.frames, a.hp, a.frags, a.frags_thrown, (unsigned long long)a.first_play,
                (unsigned long long)a.first_bite);

    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.first_bite, b.first_bite);
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.frags, b.frags);
    EXPECT_EQ(a.objects, b.objects);
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0);
    EXPECT_EQ(a.yaw, b.yaw);
    EXPECT_EQ(a.world_hash, b.world_hash);
}

}  // namespace
