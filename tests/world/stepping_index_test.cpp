#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/random.h"
#include "core/settings.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t BLOCK = 300;  // several words of the index

// A small table of its own; the world's block is given back afterwards.
struct SteppingIndex : ::testing::Test {
    std::vector<WorldObject> block = std::vector<WorldObject>(BLOCK);
    WorldObject* const worldBlock = WorldObjects;

    void SetUp() override
    {
        WorldObjects = block.data();
        ObjectCapacity = BLOCK;
        ObjectCount = 0;
    }

    void TearDown() override
    {
        WorldObjects = worldBlock;
        ObjectCapacity = 0;
        ObjectCount = 0;
    }

    void Append(ObjectKind kind)
    {
        WorldObjects[ObjectCount] = WorldObject{};
        AppendWorldObject(kind);
    }
};

// From every slot, the index must name the next slot the kinds say steps.
void ExpectIndexFollowsTheKinds()
{
    int32_t next = ObjectCount;
    for (int32_t i = ObjectCount; i >= 0; i--) {
        if (i < ObjectCount && KindSteps(WorldObjects[i].kind))
            next = i;
        ASSERT_EQ(NextSteppingObject(i), next) << "from slot " << i << " of " << ObjectCount;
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
    EXPECT_EQ(NextSteppingObject(0), 63);
    EXPECT_EQ(NextSteppingObject(64), 64);
    EXPECT_EQ(NextSteppingObject(65), 150);
    EXPECT_EQ(NextSteppingObject(151), 200);
    EXPECT_EQ(NextSteppingObject(200), 200);
    ExpectIndexFollowsTheKinds();
}

// The last object's place in the index moves with it into the freed slot.
TEST_F(SteppingIndex, RemovalMovesTheLastObjectsEntry)
{
    Append(KindTree);
    Append(KindMonster);
    Append(KindLeaves);
    Append(KindBomb);
    RemoveWorldObject(0);
    EXPECT_EQ(NextSteppingObject(0), 0);
    RemoveWorldObject(1);
    EXPECT_EQ(NextSteppingObject(1), 2);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(WorldObjects[1].kind, KindLeaves);
    ExpectIndexFollowsTheKinds();
}

// A slot given up by a removal or a reset of the count stepped; taken
// again by a tree, it does not.
TEST_F(SteppingIndex, ASlotTakenAgainForgetsItsFormerObject)
{
    Append(KindTree);
    Append(KindMonster);
    RemoveWorldObject(1);
    Append(KindTree);
    ExpectIndexFollowsTheKinds();
    Append(KindBomb);
    ObjectCount = 1;
    Append(KindLeaves);
    ExpectIndexFollowsTheKinds();
}

// Appends, removals and changes of kind in any order keep the index true.
TEST_F(SteppingIndex, FollowsAnyMixOfChanges)
{
    std::mt19937 pick(7);
    for (int32_t change = 0; change < 3000; change++) {
        const int32_t what = (int32_t)(pick() % 3);
        const ObjectKind kind = (ObjectKind)(pick() % OBJECT_KINDS);
        if (what == 0 && ObjectCount < BLOCK)
            Append(kind);
        else if (what == 1 && ObjectCount > 0)
            RemoveWorldObject((int32_t)(pick() % ObjectCount));
        else if (ObjectCount > 0)
            SetObjectKind((int32_t)(pick() % ObjectCount), kind);
        ASSERT_NO_FATAL_FAILURE(ExpectIndexFollowsTheKinds()) << "change " << change;
    }
}

// A table written record by record is indexed anew, whatever was there.
TEST_F(SteppingIndex, IndexingReadsTheKindsWritten)
{
    for (int32_t i = 0; i < 130; i++)
        Append(KindMonster);
    for (int32_t i = 0; i < 130; i++)
        WorldObjects[i].kind = i % 3 ? KindLeaves : KindThuja;
    WorldObjects[129].kind = (ObjectKind)OBJECT_KINDS;
    IndexWorldObjects();
    ExpectIndexFollowsTheKinds();
}

// The placed world comes indexed, also over the slots of a game before.
TEST(PlacedWorld, ComesIndexed)
{
    World world;
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    Settings.waterlevel = 10.0f;
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            TerrainMap[TexelIndex(tx, ty)].height = 80;
    SeedRand(world.random, 5);
    PopulateWorld(world);
    for (int32_t i = 0; i < ObjectCount; i++)
        SetObjectKind(i, i % 2 ? KindTree : KindBomb);
    SeedRand(world.random, 5);
    PopulateWorld(world);
    ExpectIndexFollowsTheKinds();
}

}  // namespace
