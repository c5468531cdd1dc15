/*
 * Runs PopulateWorld over made-up height maps and checks the object table it writes: which kind
 * fills which slots, that everything stands on dry ground, and that a seed fixes the result.
 * Heights, the player's position and the water level must be set before the call, and the
 * generator seeded wherever the exact outcome matters. One suite shares a single populated world
 * that its tests only read; the others get a fresh world for each test. A replay of the random
 * draws pins down their order, and child processes check the exit on maps without room.
 */
#include "world/world_objects.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/settings.h"
#include "support/stdout_to_stderr.h"
#include "world/population.h"
#include "world/terrain.h"

namespace {

// The sum of the ranges below: 1000 slots before the trees, 80000 for trees with their leaves,
// 2000 thujas and 1000 mushrooms.
constexpr int32_t PLACED_COUNT = 84000;
constexpr int32_t FIRST_TREE = 1000;
// Each of the 8000 trees takes ten slots, its own and nine for its leaf clusters, which is why
// loops over trees step by 10.
constexpr int32_t FIRST_THUJA = FIRST_TREE + 8000 * 10;
constexpr int32_t FIRST_MUSHROOM = FIRST_THUJA + 2000;

// Heights in steps; world height is a quarter of that.
void FillHeights(World& world, const std::function<uint8_t(int32_t tx, int32_t ty)>& height)
{
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            world.TerrainMap[TexelIndex(tx, ty)].height = height(tx, ty);
}

// Reads the single texel under a place without blending. The casts truncate, so the answer is
// exact only for whole coordinates, which is what placed objects have.
uint8_t StepsAt(const World& world, float x, float y)
{
    return world.TerrainMap[TexelIndex((int32_t)x, (int32_t)y)].height;
}

bool IsWholeMapCoordinate(float v)
{
    return v >= 0.0f && v <= 2047.0f && v == std::floor(v);
}

float DistanceToStart(const WorldObject& o)
{
    // The same start as in ResetStart, written out again: the two must change together.
    const float dx = o.position.x - 1024.0f, dy = o.position.y - 1024.0f, dz = o.position.z - 20.0f;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The player as the game cycle resets it, and the water level of the maps.
void ResetStart(World& world)
{
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    // Settings is global, not part of the world, so each fixture sets the level anew before it
    // populates.
    Settings.waterlevel = 10.0f;
}

struct Population : ::testing::Test {
    World world;

    void SetUp() override { ResetStart(world); }
};

// Water everywhere but two squares. Around the start, height 10.0 equals
// the water level: dry enough for a monster, not for anything planted 0.1
// deeper. The square at (200, 200) stands at 10.25 and takes everything.
constexpr uint8_t LEVEL_STEPS = 40;
// 41 steps are 10.25, and 0.1 deeper still leaves 10.15, above the water at 10; 40 steps would
// leave 9.9.
constexpr uint8_t HIGHER_STEPS = 41;

uint8_t TwoIslands(int32_t tx, int32_t ty)
{
    // The comparison is strict, so this island covers texels 977 to 1071 on both axes, and the
    // other one 169 to 231.
    if (std::abs(tx - 1024) < 48 && std::abs(ty - 1024) < 48)
        return LEVEL_STEPS;
    if (std::abs(tx - 200) < 32 && std::abs(ty - 200) < 32)
        return HIGHER_STEPS;
    return 0;
}

// One population of the islands, read by every test of the suite.
struct IslandWorld : ::testing::Test {
    // Static, so that the costly population runs once for the suite. A test that changed this
    // world would change what the later ones see.
    static World world;

    static void SetUpTestSuite()
    {
        ResetStart(world);
        FillHeights(world, TwoIslands);
        SeedRand(world.random, 2024);
        PopulateWorld(world);
    }

    static void TearDownTestSuite() { world = World{}; }
};
World IslandWorld::world;

TEST_F(IslandWorld, MonstersStandOnDryLandAwayFromTheStart)
{
    ASSERT_EQ(world.ObjectCount, PLACED_COUNT);
    EXPECT_EQ(world.ObjectCapacity, 1000000);

    // Counts monsters less than 20 units from the start when height is ignored. On the level
    // island the start is 10 units higher, so a monster is far enough from about 17.3 units away
    // on the map, since 17.3² + 10² is about 20². Finding some in that ring proves that height
    // counts in the distance.
    int nearStartInTheFlat = 0;
    int onTheLevelIsland = 0;
    for (int32_t i = 0; i < MONSTER_COUNT; i++) {
        const WorldObject& m = world.WorldObjects[i];
        ASSERT_EQ(m.kind, KindMonster) << "slot " << i;
        EXPECT_TRUE(IsWholeMapCoordinate(m.position.x) && IsWholeMapCoordinate(m.position.y)) << "slot " << i;
        EXPECT_EQ(m.position.z, StepsAt(world, m.position.x, m.position.y) * 0.25f) << "slot " << i;
        // Equality is allowed: on the level island z is exactly the water level, and the count of
        // monsters there must not stay zero.
        EXPECT_GE(m.position.z, Settings.waterlevel) << "slot " << i;
        EXPECT_GE(DistanceToStart(m), 20.0f) << "slot " << i;
        EXPECT_TRUE(m.monster_set >= 0 && m.monster_set < 8);
        EXPECT_TRUE(m.heading >= 0.0f && m.heading <= 7.0f && m.heading == std::floor(m.heading));
        EXPECT_EQ(m.wander_timer, 15.0f);
        EXPECT_EQ(m.attack_cooldown, 0.0f);
        EXPECT_EQ(m.anim_clock, 0.0f);
        onTheLevelIsland += StepsAt(world, m.position.x, m.position.y) == LEVEL_STEPS;
        // The distance is in three dimensions: the start is 10 units above.
        nearStartInTheFlat += std::hypot(m.position.x - 1024.0f, m.position.y - 1024.0f) < 20.0f;
    }
    EXPECT_GT(onTheLevelIsland, 0);
    EXPECT_GT(nearStartInTheFlat, 0);
}

TEST_F(IslandWorld, EveryTreeIsFollowedByItsNineLeafClusters)
{
    ASSERT_EQ(world.ObjectCount, PLACED_COUNT);
    int variants[2] = {0, 0};
    for (int32_t t = FIRST_TREE; t < FIRST_THUJA; t += 10) {
        const WorldObject& tree = world.WorldObjects[t];
        ASSERT_EQ(tree.kind, KindTree) << "slot " << t;
        EXPECT_EQ(tree.tree_id, t);
        ASSERT_TRUE(tree.variant == 0 || tree.variant == 1);
        variants[tree.variant]++;
        EXPECT_TRUE(IsWholeMapCoordinate(tree.position.x) && IsWholeMapCoordinate(tree.position.y));
        EXPECT_EQ(StepsAt(world, tree.position.x, tree.position.y), HIGHER_STEPS) << "slot " << t;
        EXPECT_EQ(tree.position.z, HIGHER_STEPS * 0.25f - 0.1f);
        for (int32_t l = t + 1; l < t + 10; l++) {
            const WorldObject& leaves = world.WorldObjects[l];
            ASSERT_EQ(leaves.kind, KindLeaves) << "slot " << l;
            EXPECT_EQ(leaves.parent_tree, t);
            EXPECT_EQ(leaves.variant, tree.variant);
            for (float offset : {leaves.position.x - tree.position.x, leaves.position.y - tree.position.y})
                EXPECT_TRUE(offset == -1.0f || offset == 0.0f || offset == 1.0f) << "slot " << l;
            // The exact comparisons work because tree and leaves all lie between 8 and 16, from
            // 10.15 to 14.15, where floats are evenly spaced and adding 2, 3 or 4 loses nothing.
            // With other island heights the rise could be off by a rounding error.
            const float rise = leaves.position.z - tree.position.z;
            EXPECT_TRUE(rise == 2.0f || rise == 3.0f || rise == 4.0f) << "slot " << l << " rise " << rise;
        }
    }
    // An even draw gives about 4000 of each variant with a deviation near 45, so 3000 is far out
    // of reach of chance.
    EXPECT_GT(variants[0], 3000);
    EXPECT_GT(variants[1], 3000);
}

TEST_F(IslandWorld, ThujasThenMushroomsStandStillOnDryLand)
{
    for (int32_t i = FIRST_THUJA; i < PLACED_COUNT; i++) {
        const WorldObject& o = world.WorldObjects[i];
        EXPECT_EQ(o.kind, i < FIRST_MUSHROOM ? KindThuja : KindMushroom) << "slot " << i;
        EXPECT_EQ(StepsAt(world, o.position.x, o.position.y), HIGHER_STEPS) << "slot " << i;
        EXPECT_EQ(o.position.z, HIGHER_STEPS * 0.25f - 0.1f);
        EXPECT_TRUE(o.velocity.x == 0.0f && o.velocity.y == 0.0f && o.velocity.z == 0.0f) << "slot " << i;
    }
}

// The draws of the documented order, read back from the generator, with
// the places redrawn (both coordinates) wherever the map says water.
struct Replay {
    // A reference, because the replay must draw from the very generator that the test has seeded
    // again.
    World& world;
    float x, y;
    // Leaves the first dry place in x and y. The sink is 0 for monsters and 0.1 for planted
    // things, as in the placement itself.
    void DrawDry(float sink)
    {
        do {
            // x is drawn before y, in statements of their own; swapping them would put the replay
            // out of step.
            x = (float)(Rand(world.random) % 2048);
            y = (float)(Rand(world.random) % 2048);
        } while (Settings.waterlevel > StepsAt(world, x, y) * 0.25f - sink);
    }
};

uint8_t Stripes(int32_t tx, int32_t ty)
{
    // Squares of 16 texels form diagonal bands, one in three dry at 11.0 and the rest at 0. About
    // two of three draws hit water, so the redrawing is well exercised.
    return (tx / 16 + ty / 16) % 3 == 0 ? 44 : 0;
}

TEST_F(Population, DrawsRandomNumbersInTheDocumentedOrder)
{
    FillHeights(world, Stripes);
    // Replay redraws only for water. A monster refused for standing near the player would use up
    // draws that it doesn't know of.
    world.player.position.z = 10000.0f;  // no place is near it
    SeedRand(world.random, 31337);
    PopulateWorld(world);
    ASSERT_EQ(world.ObjectCount, PLACED_COUNT);

    // Seeding again rewinds the generator, and from here every draw counts: one too many or too
    // few shifts all that follow. The checks are therefore ASSERTs, which stop at the first
    // difference.
    SeedRand(world.random, 31337);
    Replay r{world, 0.0f, 0.0f};
    for (int32_t i = 0; i < MONSTER_COUNT; i++) {
        const WorldObject& m = world.WorldObjects[i];
        r.DrawDry(0.0f);
        ASSERT_EQ(m.position.x, r.x) << "monster " << i;
        ASSERT_EQ(m.position.y, r.y) << "monster " << i;
        // The draw inside the assertion is part of the replay: without this check the heading and
        // everything after it would be compared with the wrong numbers.
        ASSERT_EQ(m.monster_set, Rand(world.random) % 8) << "monster " << i;
        ASSERT_EQ(m.heading, (float)(Rand(world.random) % 8)) << "monster " << i;
    }
    for (int32_t t = FIRST_TREE; t < FIRST_THUJA; t += 10) {
        const WorldObject& tree = world.WorldObjects[t];
        r.DrawDry(0.1f);
        ASSERT_EQ(tree.position.x, r.x) << "tree " << t;
        ASSERT_EQ(tree.position.y, r.y) << "tree " << t;
        ASSERT_EQ(tree.variant, Rand(world.random) % 2) << "tree " << t;
        for (int32_t l = t + 1; l < t + 10; l++) {
            const Vec4 p = world.WorldObjects[l].position;
            // Each leaf cluster takes three draws of 0 to 2, in the order x, y, z. They become -1
            // to 1 around the trunk and 2 to 4 above it.
            ASSERT_EQ(p.x, (float)(Rand(world.random) % 3) + r.x - 1.0f) << "leaves " << l;
            ASSERT_EQ(p.y, (float)(Rand(world.random) % 3) + r.y - 1.0f) << "leaves " << l;
            ASSERT_EQ(p.z, (float)(Rand(world.random) % 3) + (tree.position.z + 2.0f)) << "leaves " << l;
        }
    }
    for (int32_t i = FIRST_THUJA; i < PLACED_COUNT; i++) {
        // Thujas and mushrooms use no draws beyond their place, so one loop replays both.
        r.DrawDry(0.1f);
        ASSERT_EQ(world.WorldObjects[i].position.x, r.x) << "slot " << i;
        ASSERT_EQ(world.WorldObjects[i].position.y, r.y) << "slot " << i;
    }
}

TEST_F(Population, ASeedGivesTheSameWorldWhateverThePreviousGameLeft)
{
    FillHeights(world, Stripes);
    SeedRand(world.random, 99);
    PopulateWorld(world);
    // A copy, since the next population writes over the same table.
    const std::vector<WorldObject> first(world.WorldObjects, world.WorldObjects + PLACED_COUNT);

    // A game played in between changes the objects and appends more.
    for (int32_t i = 0; i < PLACED_COUNT; i += 7)
        std::memset(&world.WorldObjects[i], 0x5C, sizeof(WorldObject));
    // The raised count stands for objects appended during play. Population must start again from
    // slot 0, not add to what is there.
    world.ObjectCount = PLACED_COUNT + 10;
    SeedRand(world.random, 99);
    PopulateWorld(world);
    EXPECT_EQ(world.ObjectCount, PLACED_COUNT);
    EXPECT_EQ(std::memcmp(first.data(), world.WorldObjects, sizeof(WorldObject) * PLACED_COUNT), 0);

    // Another seed must give another world, which shows that the comparison above can tell worlds
    // apart.
    SeedRand(world.random, 100);
    PopulateWorld(world);
    EXPECT_NE(std::memcmp(first.data(), world.WorldObjects, sizeof(WorldObject) * PLACED_COUNT), 0);
}

TEST_F(Population, AMapWithoutRoomEndsWithAMessageInsteadOfLoopingForEver)
{
    const struct {
        uint8_t (*height)(int32_t, int32_t);
        // A regular expression, searched for in what the child process writes to stderr.
        const char* message;
    } cases[] = {
        {[](int32_t, int32_t) -> uint8_t { return 0; }, "Cannot place the monsters: .* below the water level 10"},
        // Dry land only where no monster may stand.
        {[](int32_t tx, int32_t ty) -> uint8_t { return std::hypot(tx - 1024, ty - 1024) < 10 ? 80 : 0; },
         "Cannot place the monsters: .* or within 20 units of the player's start"},
        // Monsters fit at the water level, trees 0.1 deeper do not.
        {[](int32_t, int32_t) { return LEVEL_STEPS; }, "Cannot place the trees: .* below the water level 10"},
    };
    // EXPECT_EXIT runs its block in a child process and matches only stderr, hence the redirection
    // of stdout first. No seed is needed, because no draw can find room on these maps.
    for (const auto& c : cases) {
        FillHeights(world, c.height);
        EXPECT_EXIT(
            {
                StdoutToStderr();
                PopulateWorld(world);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
