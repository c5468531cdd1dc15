#include "game/object_kinds.h"
#include "game_fixture.h"
#include "world/world.h"

// The flag as the program starts.
const bool NEAR_FLAG_AT_START = World{}.near_monster;

class ObjectsUpdateTest : public GameTest {
protected:
    void ExpectNoMonstersSaid(bool said)
    {
        std::vector<PlayedSound> played = sounds.Played();
        ASSERT_EQ(played.size(), said ? 1u : 0u);
        if (said) {
            EXPECT_EQ(played[0].sound, audio.no_monsters);
            EXPECT_FALSE(played[0].positioned);
        }
    }
};

// The last object moves into a finished explosion's slot and is stepped
// there, once.
TEST_F(ObjectsUpdateTest, ASlotFreedByAnExplosionIsSteppedAgain)
{
    Add(KindExplosion, {1500.0f, 1500.0f, DRY_GROUND, 0.0f}).anim_clock = 10.0f;
    Add(KindTree, {1510.0f, 1500.0f, DRY_GROUND, 0.0f});
    Add(KindExplosion, {1520.0f, 1500.0f, DRY_GROUND, 0.0f}).anim_clock = 10.0f;
    Add(KindExplosion, {1530.0f, 1500.0f, DRY_GROUND, 0.0f}).anim_clock = 0.0f;
    UpdateWorldObjects(world, audio, dt);
    ASSERT_EQ(world.ObjectCount, 2);
    EXPECT_EQ(world.WorldObjects[0].kind, KindExplosion);
    EXPECT_EQ(world.WorldObjects[0].anim_clock, 2.0f);
    EXPECT_EQ(world.WorldObjects[1].kind, KindTree);
}

TEST_F(ObjectsUpdateTest, AnExplosionLastsFiveAndAHalfDtUnits)
{
    dt = 0.5f;
    Add(KindExplosion, {1500.0f, 1500.0f, DRY_GROUND, 0.0f});
    int frames = 0;
    while (world.ObjectCount > 0 && frames < 100) {
        UpdateWorldObjects(world, audio, dt);
        frames++;
    }
    EXPECT_EQ(frames, 11);
}

// Trees and attached leaves hang in the air; everything else that can fall does.
TEST_F(ObjectsUpdateTest, EachKindIsSteppedByItsOwnRule)
{
    const float air = DRY_GROUND + 3.0f;
    const ObjectKind falls[] = {KindBomb, KindCorpse, KindLooseLeaves, KindMushroom, KindThuja};
    for (ObjectKind kind : falls)
        Add(kind, {1500.0f + 10.0f * (float)kind, 1500.0f, air, 0.0f}).fuse = 10.0f;
    Add(KindTree, {1600.0f, 1500.0f, air, 0.0f});
    Add(KindLeaves, {1610.0f, 1500.0f, air, 0.0f});
    WorldObject& monster = AddMonster(1700.0f, 1700.0f, 1.0f);
    UpdateWorldObjects(world, audio, dt);
    for (int32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(world.WorldObjects[i].kind);
        EXPECT_FLOAT_EQ(world.WorldObjects[i].velocity.z, -0.2f);
    }
    EXPECT_FLOAT_EQ(world.WorldObjects[0].fuse, 9.9f);
    EXPECT_EQ(world.WorldObjects[5].position.z, air);
    EXPECT_EQ(world.WorldObjects[5].velocity.z, 0.0f);
    EXPECT_EQ(world.WorldObjects[6].position.z, air);
    EXPECT_NE(monster.position.y, 1700.0f);
}

struct NearCase {
    bool flag_before;
    float monster_x;  // the figure stands at 1024
    bool flag_after;
    bool says_so;     // "no monsters" is heard
};

TEST_F(ObjectsUpdateTest, TheNearFlagFollowsTheMonstersWithinViewDistance)
{
    const NearCase cases[] = {
        {true, 1100.0f, true, false},
        {true, 1150.0f, false, true},
        {false, 1100.0f, true, false},
        {false, 1150.0f, false, false},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag_before << " " << c.monster_x);
        SetUp();
        world.near_monster = c.flag_before;
        AddMonster(1500.0f, 1500.0f);
        AddMonster(c.monster_x, 1027.0f);
        UpdateWorldObjects(world, audio, dt);
        EXPECT_EQ(world.near_monster, c.flag_after);
        ExpectNoMonstersSaid(c.says_so);
    }
}

// No game sets the flag again, so only the program's first update can say so
// without a monster having come near.
TEST_F(ObjectsUpdateTest, TheFirstUpdateWithNoMonsterNearSaysSo)
{
    world.near_monster = NEAR_FLAG_AT_START;
    AddMonster(1500.0f, 1500.0f);
    UpdateWorldObjects(world, audio, dt);
    ExpectNoMonstersSaid(true);
}

TEST_F(ObjectsUpdateTest, AnEmptyWorldClearsTheNearFlagAndSaysSo)
{
    world.near_monster = true;
    UpdateWorldObjects(world, audio, dt);
    EXPECT_FALSE(world.near_monster);
    UpdateWorldObjects(world, audio, dt);
    ExpectNoMonstersSaid(true);
}

// A record of no known kind is left as it is by the update and by a blast.
TEST_F(ObjectsUpdateTest, AnUnknownKindIsNeitherSteppedNorBlasted)
{
    const float air = DRY_GROUND + 3.0f;
    Add((ObjectKind)OBJECT_KINDS, {1500.0f, 1500.0f, air, 0.0f});
    Add((ObjectKind)-1, {1500.0f, 1501.0f, air, 0.0f});
    WorldObject& bomb = Add(KindBomb, {1500.0f, 1500.5f, air, 0.0f});
    bomb.fuse = 0.05f;
    UpdateWorldObjects(world, audio, dt);
    ASSERT_EQ(world.ObjectCount, 3);
    EXPECT_EQ(world.WorldObjects[2].kind, KindExplosion);
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_EQ(world.WorldObjects[i].position.z, air);
        EXPECT_EQ(world.WorldObjects[i].velocity.z, 0.0f);
    }
    EXPECT_EQ(world.player.frags, 0);
}

// The update visits only the kinds the index holds: it must have a step
// for each of them, and the others none.
TEST(KindRules, AKindHasAStepExactlyWhenItSteps)
{
    for (int32_t kind = 0; kind < OBJECT_KINDS; kind++)
        EXPECT_EQ(KIND_RULES[kind].step != nullptr, KindSteps(kind)) << "kind " << kind;
}

struct BlastWalkCase {
    const char* name;
    ObjectKind kinds[5];  // KindBomb bursts at once, a tree beside it
    int32_t count;
    float fall_after[4];  // each slot's vertical speed after the update
};

// A blast in the middle of the walk: leaves loosened after the bomb's slot
// fall in the same update, those before it next time; the last object,
// moved into the felled tree's slot, is stepped there only if the walk has
// not passed it.
TEST_F(ObjectsUpdateTest, ABlastChangesWhatTheRestOfTheWalkSteps)
{
    const float air = DRY_GROUND + 3.0f;
    const BlastWalkCase cases[] = {
        {"tree before the bomb", {KindTree, KindLeaves, KindBomb, KindLeaves, KindThuja}, 5, {0.0f, 0.0f, 0.0f, -0.2f}},
        {"tree after the bomb", {KindBomb, KindTree, KindLeaves, KindThuja}, 4, {0.0f, -0.2f, -0.2f}},
    };
    for (const BlastWalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int32_t i = 0; i < c.count; i++) {
            const bool nearBomb = c.kinds[i] == KindBomb || c.kinds[i] == KindTree;
            WorldObject& o = Add(c.kinds[i], {nearBomb ? 1500.0f + (float)i : 1600.0f, 1500.0f,
                                              c.kinds[i] == KindBomb ? DRY_GROUND : air, 0.0f});
            o.fuse = 0.05f;
            o.tree_id = c.kinds[i] == KindTree ? 7 : 0;
            o.parent_tree = 7;
        }
        UpdateWorldObjects(world, audio, dt);
        ASSERT_EQ(world.ObjectCount, c.count - 1);
        for (int32_t i = 0; i < world.ObjectCount; i++) {
            EXPECT_NE(world.WorldObjects[i].kind, KindLeaves) << "slot " << i;
            if (world.WorldObjects[i].kind != KindExplosion) {
                EXPECT_FLOAT_EQ(world.WorldObjects[i].velocity.z, c.fall_after[i]) << "slot " << i;
            }
        }
    }
}

// What lies still on the ground is not stepped until a blast throws it or
// digs the ground from under it; then it flies as it always did.
TEST_F(ObjectsUpdateTest, WhatLiesStillFallsAgainAfterABlastNearIt)
{
    const struct {
        ObjectKind kind;
        float x, bomb_x;
    } cases[] = {
        {KindThuja, 1501.0f, 1500.0f},
        {KindMushroom, 1501.0f, 1500.0f},
        {KindCorpse, 1501.0f, 1500.0f},
        {KindLooseLeaves, 1501.0f, 1500.0f},
        {KindThuja, 2047.5f, 1.0f},  // across the map's edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.x);
        SetUp();
        Add(c.kind, {c.x, 1500.0f, DRY_GROUND, 0.0f});
        WorldObject& bomb = Add(KindBomb, {c.bomb_x, 1500.0f, DRY_GROUND, 0.0f});
        bomb.fuse = 10.0f;
        UpdateWorldObjects(world, audio, dt);
        UpdateWorldObjects(world, audio, dt);
        ASSERT_EQ(world.WorldObjects[0].position.z, DRY_GROUND);
        bomb.fuse = 0.05f;
        UpdateWorldObjects(world, audio, dt);
        const float before = world.WorldObjects[0].position.z;
        UpdateWorldObjects(world, audio, dt);
        UpdateWorldObjects(world, audio, dt);
        EXPECT_NE(world.WorldObjects[0].position.z, before);
    }
}
