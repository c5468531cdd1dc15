// The whole game on the headless backend, against values recorded once:
// from a fixed seed, on data the generator makes from its own fixed seed, a
// scripted player walks, turns and throws bombs, then stands still until
// the monsters have bitten it to death. Any change to the game's arithmetic
// or to the order of its random draws changes the world at some checkpoint.
// The values hold for every build of the tests on every platform (the
// arithmetic is plain single precision, its sin, cos and atan2 rounded
// correctly) and for any number of worker threads.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "app/game_child.h"
#include "core/random.h"
#include "frame/frame.h"
#include "platform/keys.h"
#include "world/terrain.h"
#include "world/world.h"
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
    uint64_t hash;  // every object but its view, texel and normal, and the player
};

struct GameRecord {
    bool ended;
    uint32_t seed;
    WorldState at[CHECKPOINT_COUNT];
    WorldState end;  // at the first frame of the game-over screen
    uint64_t frames;  // every cell and pixel handed over, up to the end
};

constexpr uint64_t HASH_START = 14695981039346656037u;

uint64_t Hash(const void* data, size_t size, uint64_t hash)
{
    const uint8_t* bytes = (const uint8_t*)data;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * 1099511628211u;
    return hash;
}

// Every object but its view: the renderer's camera coordinates, which it
// writes only for the objects it may draw and reads only in the same pass.
uint64_t HashObjects(const World& world, uint64_t hash)
{
    constexpr size_t VIEW_END = offsetof(WorldObject, view) + sizeof(Vec4);
    for (int32_t i = 0; i < world.ObjectCount; i++) {
        const uint8_t* record = (const uint8_t*)&world.WorldObjects[i];
        hash = Hash(record, offsetof(WorldObject, view), hash);
        hash = Hash(record + VIEW_END, sizeof(WorldObject) - VIEW_END, hash);
    }
    return hash;
}

WorldState StateAt(uint64_t frame)
{
    const World& world = gameChildSession->world;
    uint64_t hash = HashObjects(world, HASH_START);
    hash = Hash(world.TerrainMap, sizeof(Texel) * TERRAIN_SIZE * TERRAIN_SIZE, hash);
    hash = Hash(world.NormalMap, sizeof(Vec4) * TERRAIN_SIZE * TERRAIN_SIZE, hash);
    hash = Hash(&world.player, sizeof world.player, hash);
    return {frame, world.player.hp, world.player.frags, world.ObjectCount, hash};
}

GameRecord record;
size_t nextCheckpoint;
// After every frame the view of every object is made a NaN that no
// transform gives, so that a read of one the renderer did not write shows.
bool poisonViews;

void RecordFrame(const Cell* cells, int32_t width, int32_t height)
{
    record.frames = Hash(cells, sizeof(Cell) * (size_t)width * (size_t)height, record.frames);
    const Frame& frame = gameChildSession->frame;
    record.frames = Hash(frame.ScenePixels.data(), sizeof(Pixel) * (size_t)frame.width * (size_t)frame.height, record.frames);
}

void PoisonViews()
{
    const Vec4 poison = {std::bit_cast<float>(0x7FC0BEEFu), 0.0f, 0.0f, 0.0f};
    World& world = gameChildSession->world;
    for (int32_t i = 0; i < world.ObjectCount; i++)
        world.WorldObjects[i].view = poison;
}

// Walks in a wide circle throwing bombs ahead, then stands and lets the
// monsters bite. Bombs dropped at its own feet would dig a pit below the
// water that neither the player nor the monsters could enter.
void FollowScript(uint64_t frame)
{
    if (poisonViews)
        PoisonViews();
    if (gameChildSession->games_ended > 0 || frame >= FRAME_LIMIT) {
        record.ended = gameChildSession->games_ended > 0;
        record.seed = gameChildSession->world.random.seed;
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
    {50, 100, 0, 84006, 0x6c7205b18792831cu},
    {100, 98, 1, 84003, 0x6ab72478042b27b5u},
    {150, 98, 3, 84001, 0x08bd37c35cdcfddbu},
    {250, 78, 3, 83994, 0x49e4c1d00a739ef8u},
};
const WorldState EXPECTED_END = {299, 0, 3, 83994, 0x8dfd987d4cacf264u};
const uint64_t EXPECTED_FRAMES = 0x64f7b27b060e31d9u;

GameRecord PlayScriptedGame(const char* name, bool poison)
{
    poisonViews = poison;
    record.frames = HASH_START;
    const std::filesystem::path folder = MakeGameFolder(name);
    const GameRecord r =
        CollectGame<GameRecord>(StartGame(folder, START_CLOCK, FRAME_MS, [](uint64_t frame, const Cell* cells,
                                                                            int32_t width, int32_t height) {
            RecordFrame(cells, width, height);
            FollowScript(frame);
        }));
    std::filesystem::remove_all(folder);
    return r;
}

void ExpectTheRecordedGame(const GameRecord& r)
{
    EXPECT_EQ(r.seed, START_CLOCK);
    EXPECT_TRUE(r.ended) << "no end after " << r.end.frame << " frames, hp " << r.end.hp;
    for (size_t i = 0; i < CHECKPOINT_COUNT; i++)
        EXPECT_EQ(r.at[i], EXPECTED_AT[i]) << "checkpoint " << i;
    EXPECT_EQ(r.end, EXPECTED_END);
    EXPECT_EQ(r.frames, EXPECTED_FRAMES) << std::hex << "0x" << r.frames;
}

}  // namespace

TEST(WholeGame, AScriptedPlayerFragsIsBittenAndLosesWithTheRecordedWorld)
{
    ExpectTheRecordedGame(PlayScriptedGame("whole_game", false));
}

// The renderer leaves the views of still objects out of sight as they were:
// gameplay, sound, the post chain and the next frames must not read them.
TEST(WholeGame, ViewsOfThePreviousFrameAreReadByNothing)
{
    ExpectTheRecordedGame(PlayScriptedGame("poisoned_views", true));
}
