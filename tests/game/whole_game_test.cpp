// The whole game on the headless backend, against values recorded once:
// from a fixed seed, on data the generator makes from its own fixed seed, a
// scripted player walks, turns and throws bombs, then stands still until
// the monsters have bitten it to death. Any change to the game's arithmetic
// or to the order of its random draws changes the world at some checkpoint.
// The values hold for every build of the tests (the arithmetic is plain
// single precision) and for any number of worker threads.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>

#include "app/game_child.h"
#include "core/game_state.h"
#include "core/random.h"
#include "platform/keys.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t START_CLOCK = 4242;  // the random seed
constexpr uint32_t FRAME_MS = 100;
constexpr uint64_t THROWING_FRAMES = 150;
constexpr uint64_t FRAME_LIMIT = 1000;
constexpr uint64_t CHECKPOINTS[] = {50, 100, 150, 250};
constexpr size_t CHECKPOINT_COUNT = std::size(CHECKPOINTS);

struct WorldState {
    uint64_t frame;
    int32_t hp;
    int32_t frags;
    int32_t objects;
    uint64_t hash;  // every object, texel and normal, and the player
};

struct GameRecord {
    bool ended;
    uint32_t seed;
    WorldState at[CHECKPOINT_COUNT];
    WorldState end;  // at the first frame of the game-over screen
};

uint64_t Hash(const void* data, size_t size, uint64_t hash)
{
    const uint8_t* bytes = (const uint8_t*)data;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * 1099511628211u;
    return hash;
}

WorldState StateAt(uint64_t frame)
{
    uint64_t hash = Hash(WorldObjects, sizeof(WorldObject) * (size_t)ObjectCount, 14695981039346656037u);
    hash = Hash(TerrainMap, sizeof(Texel) * TERRAIN_SIZE * TERRAIN_SIZE, hash);
    hash = Hash(NormalMap, sizeof(Vec4) * TERRAIN_SIZE * TERRAIN_SIZE, hash);
    hash = Hash(&Game.player, sizeof Game.player, hash);
    return {frame, Game.player.hp, Game.player.frags, ObjectCount, hash};
}

GameRecord record;
size_t nextCheckpoint;

// Walks in a wide circle throwing bombs ahead, then stands and lets the
// monsters bite. Bombs dropped at its own feet would dig a pit below the
// water that neither the player nor the monsters could enter.
void FollowScript(uint64_t frame)
{
    if (gamesEnded > 0 || frame >= FRAME_LIMIT) {
        record.ended = gamesEnded > 0;
        record.seed = RandSeed();
        record.end = StateAt(frame);
        SendRecord(record);
    }
    if (nextCheckpoint < CHECKPOINT_COUNT && frame == CHECKPOINTS[nextCheckpoint])
        record.at[nextCheckpoint++] = StateAt(frame);
    if (frame == 1) {
        HeadlessSetKey('W', true);
        HeadlessSetKey(KeySpace, true);
    }
    if (frame < THROWING_FRAMES && frame % 20 == 10)
        HeadlessMoveCursor(40, 0);
    if (frame == THROWING_FRAMES) {
        HeadlessSetKey('W', false);
        HeadlessSetKey(KeySpace, false);
    }
}

bool operator==(const WorldState& a, const WorldState& b)
{
    return a.frame == b.frame && a.hp == b.hp && a.frags == b.frags && a.objects == b.objects && a.hash == b.hash;
}

void PrintTo(const WorldState& s, std::ostream* out)
{
    *out << "{" << s.frame << ", " << s.hp << ", " << s.frags << ", " << s.objects << ", 0x" << std::hex << s.hash
         << std::dec << "u}";
}

const WorldState EXPECTED_AT[CHECKPOINT_COUNT] = {
    {50, 100, 0, 84006, 0x86bec3509ee03d1bu},
    {100, 98, 1, 84003, 0x126f6799f9eb93b0u},
    {150, 98, 3, 84001, 0x868b1880b1e7856u},
    {250, 82, 3, 83994, 0x556c722f43a900d6u},
};
const WorldState EXPECTED_END = {325, -1, 3, 83994, 0xa78a54a949538974u};

}  // namespace

TEST(WholeGame, AScriptedPlayerFragsIsBittenAndLosesWithTheRecordedWorld)
{
    const std::filesystem::path folder = MakeGameFolder("whole_game");
    const GameRecord r =
        CollectGame<GameRecord>(StartGame(folder, START_CLOCK, FRAME_MS, [](uint64_t frame, const Cell*, int32_t, int32_t) {
            FollowScript(frame);
        }));
    std::filesystem::remove_all(folder);

    EXPECT_EQ(r.seed, START_CLOCK);
    EXPECT_TRUE(r.ended) << "no end after " << r.end.frame << " frames, hp " << r.end.hp;
    for (size_t i = 0; i < CHECKPOINT_COUNT; i++)
        EXPECT_EQ(r.at[i], EXPECTED_AT[i]) << "checkpoint " << i;
    EXPECT_EQ(r.end, EXPECTED_END);
}
