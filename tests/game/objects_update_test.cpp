#include "core/game_state.h"
#include "game_fixture.h"

// Read before any test sets it: the flag as the program starts.
const bool NEAR_FLAG_AT_START = Game.near_monster;

class ObjectsUpdateTest : public GameTest {
protected:
    void ExpectNoMonstersSaid(bool said)
    {
        std::vector<PlayedSound> played = sounds.Played();
        ASSERT_EQ(played.size(), said ? 1u : 0u);
        if (said) {
            EXPECT_EQ(played[0].sound, NoMonstersSound);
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
    UpdateWorldObjects();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(WorldObjects[0].kind, KindExplosion);
    EXPECT_EQ(WorldObjects[0].anim_clock, 2.0f);
    EXPECT_EQ(WorldObjects[1].kind, KindTree);
}

TEST_F(ObjectsUpdateTest, AnExplosionLastsFiveAndAHalfDtUnits)
{
    dt = 0.5f;
    Add(KindExplosion, {1500.0f, 1500.0f, DRY_GROUND, 0.0f});
    int frames = 0;
    while (ObjectCount > 0 && frames < 100) {
        UpdateWorldObjects();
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
    UpdateWorldObjects();
    for (int32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(WorldObjects[i].kind);
        EXPECT_FLOAT_EQ(WorldObjects[i].velocity.z, -0.2f);
    }
    EXPECT_FLOAT_EQ(WorldObjects[0].fuse, 9.9f);
    EXPECT_EQ(WorldObjects[5].position.z, air);
    EXPECT_EQ(WorldObjects[5].velocity.z, 0.0f);
    EXPECT_EQ(WorldObjects[6].position.z, air);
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
        Game.near_monster = c.flag_before;
        AddMonster(1500.0f, 1500.0f);
        AddMonster(c.monster_x, 1027.0f);
        UpdateWorldObjects();
        EXPECT_EQ(Game.near_monster, c.flag_after);
        ExpectNoMonstersSaid(c.says_so);
    }
}

// No game sets the flag again, so only the program's first update can say so
// without a monster having come near.
TEST_F(ObjectsUpdateTest, TheFirstUpdateWithNoMonsterNearSaysSo)
{
    Game.near_monster = NEAR_FLAG_AT_START;
    AddMonster(1500.0f, 1500.0f);
    UpdateWorldObjects();
    ExpectNoMonstersSaid(true);
}

TEST_F(ObjectsUpdateTest, AnEmptyWorldClearsTheNearFlagAndSaysSo)
{
    Game.near_monster = true;
    UpdateWorldObjects();
    EXPECT_FALSE(Game.near_monster);
    UpdateWorldObjects();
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
    UpdateWorldObjects();
    ASSERT_EQ(ObjectCount, 3);
    EXPECT_EQ(WorldObjects[2].kind, KindExplosion);
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_EQ(WorldObjects[i].position.z, air);
        EXPECT_EQ(WorldObjects[i].velocity.z, 0.0f);
    }
    EXPECT_EQ(Game.player.frags, 0);
}
