/*
 * Puts monsters through updates and pins down how they jitter, walk, hunt, bite, growl, wrap at
 * the map's edge and stop at water. A test places a monster, sets dt and sometimes the seed, steps
 * it, then reads the monster, the player's hp, the played sounds and the number of random draws.
 * The draws have a fixed order: a growl roll if the monster is near, a pick if it growls, two for
 * jitter, then two per place tried while wandering, or one for a bite's damage. Expected values
 * index into that sequence, so reordering draws breaks them.
 */
#include "game/monsters.h"

#include <cmath>

#include "core/vector_math.h"
#include "game/player_control.h"
#include "game_fixture.h"

class MonsterTest : public GameTest {
protected:
    // The figure stands 3.0 ahead of the eye: at (1024, 1027) for yaw 0.
    static constexpr float FIGURE_X = 1024.0f;
    static constexpr float FIGURE_Y = 1027.0f;

    // A seed whose first draw r gives r % k == 0 exactly when wanted.
    uint32_t SeedWhereFirstDraw(bool divisible, int k)
    {
        // The search has no end of its own, so k must allow an answer: k 2 with divisible true has
        // none, since every r is divisible by 1. For a quiet draw at k 201, r = 20200 would do: it
        // divides by 200 and by 202 but leaves 100 over 201. A draw of 0 never fits, as it divides
        // by all three.
        for (uint32_t seed = 1;; seed++) {
            SeedRand(world.random, seed);
            int r = Rand(world.random);
            // Off-by-one divisors must disagree, so a wrong k shows.
            if ((r % k == 0) == divisible && (r % (k + 1) == 0) != divisible && (r % (k - 1) == 0) != divisible) {
                // The check above used up the seed's first draw; seeding again puts it back for
                // the monster's step.
                SeedRand(world.random, seed);
                return seed;
            }
        }
    }

    // One step of the monster as the world update takes it; what it gathered.
    UpdatePass Step(WorldObject& monster)
    {
        // Both flags start false, so a true near or bitten in the returned pass was set by this
        // one monster.
        UpdatePass pass = {audio, PointAhead(world.player), dt, false, false};
        UpdateMonster(world, &monster, pass);
        return pass;
    }
};

TEST_F(MonsterTest, DuringTheFirstFifteenDtUnitsAMonsterOnlyJittersInPlace)
{
    dt = 0.5f;
    WorldObject& monster = AddMonster(1500.0f, 1500.0f, 1.0f);
    monster.wander_timer = 15.0f;
    Vec4 start = monster.position;
    // 15.0 falls by 0.5 a frame and is gone after exactly 30 frames. Halves are exact in binary,
    // so the timer can be compared with 0.0 below.
    for (int frame = 0; frame < 30; frame++) {
        Vec4 before = monster.position;
        Step(monster);
        for (float moved : {monster.position.x - before.x, monster.position.y - before.y})
            EXPECT_TRUE(std::fabs(moved) < 1e-4 || std::fabs(std::fabs(moved) - 0.1f) < 1e-4) << moved;
    }
    EXPECT_EQ(monster.wander_timer, 0.0f);
    // Walking would have covered 30 * 0.15 = 4.5, so this bound tells jitter from a walk.
    EXPECT_LT(std::hypot(monster.position.x - start.x, monster.position.y - start.y), 3.0f);
    // Then it walks its heading, 0.15 a frame at dt 0.5.
    Vec4 before = monster.position;
    Step(monster);
    Vec4 facing = HeadingVector(1.0f);
    // The projection on the heading leaves out sideways movement.
    float along = (monster.position.x - before.x) * facing.x + (monster.position.y - before.y) * facing.y;
    EXPECT_NEAR(along, 0.15f, 0.01f);
    EXPECT_EQ(monster.wander_timer, 0.0f);
}

TEST_F(MonsterTest, AHuntingMonsterWalksAtTheFigureAndFacesIt)
{
    WorldObject& monster = AddMonster(1034.0f, 1037.0f, 2.0f);
    Step(monster);
    // 10 + 10 horizontally, 3.5 up to the figure's height: the horizontal
    // part of the unit step is 14.14 / 14.57 of 0.3.
    float moved = std::hypot(monster.position.x - 1034.0f, monster.position.y - 1037.0f);
    EXPECT_NEAR(moved, 0.3f * 14.142f / 14.571f, 0.015f);
    EXPECT_LT(monster.position.x, 1034.0f);
    EXPECT_LT(monster.position.y, 1037.0f);
    // Headings are compared as vectors, so that angles a whole turn apart count as equal.
    Vec4 facing = HeadingVector(monster.heading);
    EXPECT_NEAR(facing.x, -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(facing.y, -std::sqrt(0.5f), 1e-4);
    // The target is 3.5 higher, yet the monster stays on the ground.
    EXPECT_FLOAT_EQ(monster.position.z, DRY_GROUND);
}

TEST_F(MonsterTest, ARoamingMonsterKeepsItsHeading)
{
    WorldObject& monster = AddMonster(1500.0f, 1500.0f, 2.5f);
    for (int frame = 0; frame < 10; frame++)
        Step(monster);
    Vec4 facing = HeadingVector(monster.heading);
    Vec4 expected = HeadingVector(2.5f);
    EXPECT_NEAR(facing.x, expected.x, 1e-5);
    EXPECT_NEAR(facing.y, expected.y, 1e-5);
    float along = (monster.position.x - 1500.0f) * expected.x + (monster.position.y - 1500.0f) * expected.y;
    // Ten frames of 0.3 at dt 1.
    EXPECT_NEAR(along, 3.0f, 0.15f);
}

struct BiteCase {
    float horizontal;  // distance from the figure on flat ground
    bool bites;
};

// The figure's point is 3.5 above the ground, so the reach of 4.0 leaves
// about 1.94 on the ground.
TEST_F(MonsterTest, OnFlatGroundABiteReachesAboutOnePointNineFour)
{
    // The edge lies between the middle two: 1.9 gives 1.9² + 3.5² = 15.86, under 4.0² = 16, while
    // 2.0 gives 16.25.
    const BiteCase cases[] = {{0.0f, true}, {1.9f, true}, {2.0f, false}, {3.0f, false}};
    for (const BiteCase& c : cases) {
        SCOPED_TRACE(c.horizontal);
        SetUp();
        WorldObject& monster = AddMonster(FIGURE_X + c.horizontal, FIGURE_Y);
        const bool bit = Step(monster).bitten;
        std::vector<PlayedSound> played = sounds.Played();
        ASSERT_EQ(played.size(), c.bites ? 1u : 0u);
        if (c.bites) {
            EXPECT_EQ(played[0].sound, audio.hit);
            EXPECT_FALSE(played[0].positioned);
        }
        EXPECT_EQ(bit, c.bites);
        EXPECT_FLOAT_EQ(monster.attack_cooldown, c.bites ? 9.0f : 0.0f);
        // Damage is a draw modulo 5, so 0 to 4: a bite may cost nothing, and hp cannot show here
        // whether there was one.
        EXPECT_GE(world.player.hp, c.bites ? 96 : 100);
    }
}

TEST_F(MonsterTest, ABiteDrawsItsDamageAfterTheGrowlAndTheJitter)
{
    // A quiet first draw fixes the places: 0 is the growl roll, 1 and 2 the jitter, 3 the damage.
    // A growl would push the damage to 4.
    const uint32_t seed = SeedWhereFirstDraw(false, 201);
    std::vector<int> draws = Draws(seed, 4);
    WorldObject& monster = AddMonster(FIGURE_X + 1.0f, FIGURE_Y);
    Step(monster);
    EXPECT_EQ(world.player.hp, 100 - draws[3] % 5);
    EXPECT_EQ(DrawsTaken(seed), 4);
}

TEST_F(MonsterTest, ACoolingMonsterDoesNotBiteAgain)
{
    WorldObject& monster = AddMonster(FIGURE_X + 1.0f, FIGURE_Y);
    monster.attack_cooldown = 0.5f;
    // The bite is decided on the cooldown from before this step's countdown: 0.5 still refuses
    // although the step ends at -0.5, and the next step bites.
    EXPECT_FALSE(Step(monster).bitten);
    EXPECT_EQ(world.player.hp, 100);
    EXPECT_FLOAT_EQ(monster.attack_cooldown, -0.5f);
    EXPECT_TRUE(Step(monster).bitten);
    EXPECT_FLOAT_EQ(monster.attack_cooldown, 9.0f);
}

TEST_F(MonsterTest, TwoBitesInOneFrameBothCountButFlashOnce)
{
    const uint32_t seed = SeedWhereFirstDraw(false, 201);
    AddMonster(FIGURE_X + 1.0f, FIGURE_Y);
    AddMonster(FIGURE_X - 1.0f, FIGURE_Y);
    std::vector<int> draws = Draws(seed, 200);
    EXPECT_TRUE(UpdateWorldObjects(world, audio, dt));
    // The first bite is the fourth draw; the second monster may growl first.
    int second = draws[4] % 201 == 0 ? 8 : 7;
    EXPECT_EQ(world.player.hp, 100 - draws[3] % 5 - draws[second] % 5);
    EXPECT_FLOAT_EQ(world.WorldObjects[0].attack_cooldown, 9.0f);
    EXPECT_FLOAT_EQ(world.WorldObjects[1].attack_cooldown, 9.0f);
}

struct GrowlCase {
    float dt;
    int k;  // a growl is one draw in k
};

// A growl costs one more draw: the pick of the sound. It sounds from where
// the monster stood before its step.
TEST_F(MonsterTest, AGrowlComesOnceInTruncTwoHundredDtPlusOne)
{
    // At dt 0.02 and 0.015 the product in single precision would round up
    // to a whole number.
    const GrowlCase cases[] = {{1.0f, 201}, {0.1f, 21}, {0.5f, 101}, {0.02f, 4}, {0.015f, 3}};
    for (const GrowlCase& c : cases) {
        for (bool growls : {true, false}) {
            SCOPED_TRACE(testing::Message() << "dt " << c.dt << (growls ? " growls" : " quiet"));
            SetUp();
            dt = c.dt;
            WorldObject& monster = AddMonster(1060.0f, 1060.0f);
            // A copy, because monster is a reference and the step moves it.
            Vec4 growledAt = monster.position;
            uint32_t seed = SeedWhereFirstDraw(growls, c.k);
            EXPECT_TRUE(Step(monster).near);
            // The roll and two jitter draws, plus the pick when it growls.
            EXPECT_EQ(DrawsTaken(seed), growls ? 4 : 3);
            std::vector<PlayedSound> played = sounds.Played();
            ASSERT_EQ(played.size(), growls ? 1u : 0u);
            if (growls) {
                EXPECT_TRUE(OneOf(played[0].sound, audio.growls));
                ExpectAt(played[0], growledAt);
            }
        }
    }
}

TEST_F(MonsterTest, AtDtZeroEveryNearMonsterGrowlsAndNoneMoves)
{
    // With dt 0 the divisor is 0 + 1 = 1, and every roll divides by 1.
    dt = 0.0f;
    WorldObject& monster = AddMonster(1060.0f, 1060.0f);
    monster.attack_cooldown = 3.0f;
    Vec4 start = monster.position;
    for (uint32_t seed = 1; seed <= 20; seed++) {
        SeedRand(world.random, seed);
        Step(monster);
        // Draws are counted instead of sounds, since the sound layer starts no growl over another
        // at the same place and this monster stays put.
        EXPECT_EQ(DrawsTaken(seed), 4);
    }
    EXPECT_EQ(monster.position.x, start.x);
    EXPECT_EQ(monster.position.y, start.y);
    EXPECT_EQ(monster.attack_cooldown, 3.0f);
}

TEST_F(MonsterTest, AFarMonsterNeitherGrowlsNorCountsAsNear)
{
    WorldObject& monster = AddMonster(1500.0f, 1500.0f);
    SeedRand(world.random, 7);
    EXPECT_FALSE(Step(monster).near);
    // Just the two jitter draws: a far monster does not even roll for a growl.
    EXPECT_EQ(DrawsTaken(7), 2);
}

struct MonsterWrapCase {
    float before;
    float after;
};

TEST_F(MonsterTest, PositionsWrapIntoMinusOneToTwoThousandFortySeven)
{
    // The range excludes -1 and includes 2047. One turn is 2048, so 2047.5 becomes -0.5, and -2049
    // needs two turns to reach 2047.
    const MonsterWrapCase cases[] = {
        {2047.5f, -0.5f}, {-0.48f, -0.48f}, {-1.0f, 2047.0f}, {2047.0f, 2047.0f}, {2048.0f, 0.0f}, {-2049.0f, 2047.0f},
    };
    // Nothing moves at dt 0, so a changed coordinate comes from wrapping alone.
    dt = 0.0f;
    for (const MonsterWrapCase& c : cases) {
        SCOPED_TRACE(c.before);
        WorldObject& monster = AddMonster(c.before, 300.0f);
        Step(monster);
        EXPECT_NEAR(monster.position.x, c.after, 1e-3);
        monster.position = {300.0f, c.before, 0.0f, 0.0f};
        Step(monster);
        EXPECT_NEAR(monster.position.y, c.after, 1e-3);
    }
}

class MonsterAtTheShoreTest : public MonsterTest {
protected:
    // Dry up to column 1000, water from column 1001: a monster at y 1000.5
    // heading 0 walks into it.
    void SetUp() override
    {
        // Tests that call SetUp for each case reach this override too, so each case gets the shore
        // back.
        MonsterTest::SetUp();
        ShapeGround([](int32_t, int32_t ty) { return ty >= 1001 ? (uint8_t)0 : DRY_HEIGHT; });
    }
};

struct WanderTimerCase {
    float before;
    bool water;
    float after;
};

TEST_F(MonsterAtTheShoreTest, OnlyATimerAtExactlyZeroReloadsAtWater)
{
    // Only a timer above zero counts down, by dt 1 here. From 0.5 it goes to -0.5, and below zero
    // it neither counts nor reloads, as the -0.25 case shows.
    const WanderTimerCase cases[] = {
        {0.0f, true, 50.0f}, {0.0f, false, 0.0f}, {-0.25f, true, -0.25f}, {0.5f, false, -0.5f}, {3.0f, true, 2.0f},
    };
    for (const WanderTimerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.water ? " at water" : " dry"));
        SetUp();
        WorldObject& monster = AddMonster(1500.5f, c.water ? 1000.5f : 900.5f);
        monster.wander_timer = c.before;
        Step(monster);
        EXPECT_FLOAT_EQ(monster.wander_timer, c.after);
    }
}

TEST_F(MonsterAtTheShoreTest, TheTimerFallingByHalvesReachesZeroAndThenWaterReloadsIt)
{
    dt = 0.5f;
    WorldObject& monster = AddMonster(1500.5f, 1000.5f);
    monster.wander_timer = 15.0f;
    for (int frame = 0; frame < 30; frame++)
        Step(monster);
    ASSERT_EQ(monster.wander_timer, 0.0f);
    // Thirty frames of jitter have shifted the monster, so it is put back where its next step
    // meets the water.
    monster.position.y = 1000.5f;
    Step(monster);
    // A full 50.0: the step that reloads the timer takes no dt off it.
    EXPECT_EQ(monster.wander_timer, 50.0f);
}

TEST_F(MonsterAtTheShoreTest, ARoamerFacingWaterJittersAlongTheShoreAndKeepsItsHeading)
{
    WorldObject& monster = AddMonster(1500.5f, 1000.5f);
    // The first frame loads 50 and the other 49 bring it down to 1, so the monster never gets back
    // to walking within the loop.
    for (int frame = 0; frame < 50; frame++) {
        Step(monster);
        EXPECT_GE(TerrainHeightAt(world, monster.position.x, monster.position.y), WATERLEVEL);
        EXPECT_NEAR(HeadingVector(monster.heading).y, 1.0f, 1e-5);
    }
    EXPECT_LT(monster.position.y, 1000.8f);
}

// All wet: ten tries fail and the eleventh is taken as it is.
TEST_F(MonsterAtTheShoreTest, InWaterTheSearchStopsAtTheEleventhTry)
{
    ShapeGround([](int32_t, int32_t) { return (uint8_t)0; });
    const uint32_t seed = SeedWhereFirstDraw(false, 201);
    std::vector<int> draws = Draws(seed, 30);
    WorldObject& monster = AddMonster(1060.5f, 1060.5f);
    Step(monster);
    EXPECT_EQ(DrawsTaken(seed), 1 + 2 + 22);
    // Three draws come before the search and ten failed tries take 20, so the eleventh uses draws
    // 23 and 24. Offsets do not add up: each try starts from the old place, with -1, 0 or 1 times
    // 0.2 per axis.
    EXPECT_FLOAT_EQ(monster.position.x, 1060.5f + (float)(draws[23] % 3 - 1) * 0.2f);
    EXPECT_FLOAT_EQ(monster.position.y, 1060.5f + (float)(draws[24] % 3 - 1) * 0.2f);
}

TEST_F(MonsterAtTheShoreTest, OnDryGroundAWanderingMonsterTakesItsFirstTry)
{
    std::vector<int> draws = Draws(3, 5);
    WorldObject& monster = AddMonster(1500.5f, 900.5f);
    // A running timer makes it wander; at 0 it would walk its heading on dry ground.
    monster.wander_timer = 5.0f;
    Step(monster);
    // Too far off to roll for a growl, it uses draws 0 and 1 for the jitter and 2 and 3 for its
    // one try.
    EXPECT_EQ(DrawsTaken(3), 4);
    EXPECT_FLOAT_EQ(monster.position.x, 1500.5f + (float)(draws[2] % 3 - 1) * 0.2f);
    EXPECT_FLOAT_EQ(monster.position.y, 900.5f + (float)(draws[3] % 3 - 1) * 0.2f);
}
