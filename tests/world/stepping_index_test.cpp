#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/settings.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t BLOCK = 300;  // several words of the index

// A world of its own with a small table.
struct SteppingIndex : ::testing::Test {
    std::vector<WorldObject> block = std::vector<WorldObject>(BLOCK);
    World world;

    void SetUp() override
    {
        world.WorldObjects = block.data();
        world.ObjectCapacity = BLOCK;
        world.ObjectCount = 0;
    }

    void Append(ObjectKind kind)
    {
        world.WorldObjects[world.ObjectCount] = WorldObject{};
        AppendWorldObject(world, kind);
    }
};

// From every slot, the index must name the next slot the kinds say steps.
void ExpectIndexFollowsTheKinds(const World& world)
{
    int32_t next = world.ObjectCount;
    for (int32_t i = world.ObjectCount; i >= 0; i--) {
        if (i < world.ObjectCount && KindSteps(world.WorldObjects[i].kind))
            next = i;
        ASSERT_EQ(NextSteppingObject(world, i), next) << "from slot " << i << " of " << world.ObjectCount;
    }
}

TEST(KindSteps, OnlyTreesLeavesAndUnknownKindsStandStill)
{
    const struct {
        int32_t kind;
        bool steps;
    } cases[] = {
        {KindMonster, true},      {KindBomb, true},  {KindCorpse, true},         {KindTree, false},
        {KindLeaves, false},      {KindExplosion, true}, {KindLooseLeaves, true}, {KindMushroom, true},
        {KindThuja, true},        {-1, false},       {OBJECT_KINDS, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindSteps(c.kind), c.steps) << "kind " << c.kind;
}

// Stepping slots on both sides of word boundaries, and none after the last.
TEST_F(SteppingIndex, NamesTheNextSteppingSlotAcrossWords)
{
    for (int32_t i = 0; i < 200; i++)
        Append(i == 63 || i == 64 || i == 150 ? KindMonster : KindTree);
    EXPECT_EQ(NextSteppingObject(world, 0), 63);
    EXPECT_EQ(NextSteppingObject(world, 64), 64);
    EXPECT_EQ(NextSteppingObject(world, 65), 150);
    EXPECT_EQ(NextSteppingObject(world, 151), 200);
    EXPECT_EQ(NextSteppingObject(world, 200), 200);
    ExpectIndexFollowsTheKinds(world);
}

// The last object's place in the index moves with it into the freed slot.
TEST_F(SteppingIndex, RemovalMovesTheLastObjectsEntry)
{
    Append(KindTree);
    Append(KindMonster);
    Append(KindLeaves);
    Append(KindBomb);
    RemoveWorldObject(world, 0);
    EXPECT_EQ(NextSteppingObject(world, 0), 0);
    RemoveWorldObject(world, 1);
    EXPECT_EQ(NextSteppingObject(world, 1), 2);
    ASSERT_EQ(world.ObjectCount, 2);
    EXPECT_EQ(world.WorldObjects[1].kind, KindLeaves);
    ExpectIndexFollowsTheKinds(world);
}

// A slot given up by a removal or a reset of the count stepped; taken
// again by a tree, it does not.
TEST_F(SteppingIndex, ASlotTakenAgainForgetsItsFormerObject)
{
    Append(KindTree);
    Append(KindMonster);
    RemoveWorldObject(world, 1);
    Append(KindTree);
    ExpectIndexFollowsTheKinds(world);
    Append(KindBomb);
    world.ObjectCount = 1;
    Append(KindLeaves);
    ExpectIndexFollowsTheKinds(world);
}

// Appends, removals and changes of kind in any order keep the index true.
TEST_F(SteppingIndex, FollowsAnyMixOfChanges)
{
    std::mt19937 pick(7);
    for (int32_t change = 0; change < 3000; change++) {
        const int32_t what = (int32_t)(pick() % 3);
        const ObjectKind kind = (ObjectKind)(pick() % OBJECT_KINDS);
        if (what == 0 && world.ObjectCount < BLOCK)
            Append(kind);
        else if (what == 1 && world.ObjectCount > 0)
            RemoveWorldObject(world, (int32_t)(pick() % world.ObjectCount));
        else if (world.ObjectCount > 0)
            SetObjectKind(world, (int32_t)(pick() % world.ObjectCount), kind);
        ASSERT_NO_FATAL_FAILURE(ExpectIndexFollowsTheKinds(world)) << "change " << change;
    }
}

// A table written record by record is indexed anew, whatever was there.
TEST_F(SteppingIndex, IndexingReadsTheKindsWritten)
{
    for (int32_t i = 0; i < 130; i++)
        Append(KindMonster);
    for (int32_t i = 0; i < 130; i++)
        world.WorldObjects[i].kind = i % 3 ? KindLeaves : KindThuja;
    world.WorldObjects[129].kind = (ObjectKind)OBJECT_KINDS;
    IndexWorldObjects(world);
    ExpectIndexFollowsTheKinds(world);
}

// The placed world comes indexed, also over the slots of a game before.
TEST(PlacedWorld, ComesIndexed)
{
    World world;
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    Settings.waterlevel = 10.0f;
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            world.TerrainMap[TexelIndex(tx, ty)].height = 80;
    SeedRand(world.random, 5);
    PopulateWorld(world);
    for (int32_t i = 0; i < world.ObjectCount; i++)
        SetObjectKind(world, i, i % 2 ? KindTree : KindBomb);
    SeedRand(world.random, 5);
    PopulateWorld(world);
    ExpectIndexFollowsTheKinds(world);
}

}  // namespace
