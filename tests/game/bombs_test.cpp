/*
 * Checks a bomb from throw to crater: UpdateBomb moves it and burns its fuse, and Detonate digs,
 * paints, kills, throws and wakes. A test places objects on the fixture's ground, runs one of the
 * two or a whole world update, then reads the objects, the texels, the recorded sounds and the
 * lights. Where random draws matter, the expected values come from Draws, which seeds the world's
 * generator again afterwards, so the code under test meets the same numbers.
 */
#include "game/bombs.h"

#include <cmath>
#include <set>
#include <vector>

#include "game/detonate.h"
#include "game_fixture.h"
#include "world/terrain.h"
#include "world/world.h"

class BombTest : public GameTest {
protected:
    // The default fuse outlasts the flights here: it burns 0.1 per dt unit, so 100 would last 1000
    // units. The reference stays valid while objects are added, because the fixture's block is
    // never resized.
    WorldObject& AddBomb(Vec4 position, Vec4 velocity = {0, 0, 0, 0}, float fuse = 100.0f)
    {
        WorldObject& bomb = Add(KindBomb, position);
        bomb.velocity = velocity;
        bomb.fuse = fuse;
        return bomb;
    }

    // dt units until the bomb rests on the ground.
    float FlightTime(WorldObject* bomb)
    {
        float time = 0.0f;
        for (int frame = 0; frame < 100000; frame++) {
            // Tested before the update, so a bomb that starts on the ground has a flight time of
            // 0.
            if (bomb->position.z <= TerrainHeightAt(world, bomb->position.x, bomb->position.y))
                return time;
            UpdateBomb(world, audio, bomb, dt);
            time += dt;
        }
        // Still in the air after 100000 frames: a time that no caller's check accepts.
        return -1.0f;
    }

    // Texels as (row, column) pairs; one texel can be in several sets.
    struct TexelChanges {
        std::set<std::pair<int32_t, int32_t>> lowered, recoloured, renormalled;
    };

    // Compares the map with what the fixture's SetUp wrote, so the colours and normals must not
    // have been touched in between.
    TexelChanges ChangedTexels()
    {
        TexelChanges changes;
        for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
            for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
                const Texel& t = TexelAt(tx, ty);
                // Counts a difference either way, and only against DRY_HEIGHT: after a ShapeGround
                // with other heights this set says nothing about the crater.
                if (t.height != DRY_HEIGHT)
                    changes.lowered.insert({tx, ty});
                if (t.red != GROUND_COLOUR.red || t.green != GROUND_COLOUR.green || t.blue != GROUND_COLOUR.blue)
                    changes.recoloured.insert({tx, ty});
                // A unit normal has no component of 9, so a rewritten one is bound to differ from
                // the mark.
                if (world.NormalMap[TexelIndex(tx, ty)].x != UNSET_NORMAL.x)
                    changes.renormalled.insert({tx, ty});
            }
        return changes;
    }
};

// Over flat ground a bomb dropped from 1.0 falls 0.1 t^2 in t dt units.
TEST_F(BombTest, ADroppedBombLandsAfterAboutThreePointTwoDtUnits)
{
    // 0.1 t^2 = 1 gives t = sqrt(10) = 3.16. The small step keeps the error of stepping within the
    // tolerance.
    dt = 0.01f;
    WorldObject& bomb = AddBomb({1500.0f, 1500.0f, DRY_GROUND + 1.0f, 0.0f});
    EXPECT_NEAR(FlightTime(&bomb), 3.16f, 0.05f);
    EXPECT_EQ(bomb.position.z, DRY_GROUND);
    EXPECT_EQ(bomb.position.x, 1500.0f);
}

TEST_F(BombTest, AThrownBombFliesAboutElevenUnitsAndStopsDead)
{
    dt = 0.05f;
    WorldObject& bomb = AddBomb({1500.0f, 1500.0f, DRY_GROUND + 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f, 0.0f});
    float time = FlightTime(&bomb);
    // 1 + t - 0.1 t^2 reaches 0 at t = 10.9.
    EXPECT_NEAR(time, 10.9f, 0.2f);
    // At a sideways speed of 1 the distance equals the flight time.
    EXPECT_NEAR(bomb.position.y - 1500.0f, 10.9f, 0.2f);
    EXPECT_EQ(bomb.velocity.x, 0.0f);
    EXPECT_EQ(bomb.velocity.y, 0.0f);
}

TEST_F(BombTest, OnASlopeABombStopsWhereItTouchesAndDoesNotRoll)
{
    // The ground rises by a height step every column.
    ShapeGround([](int32_t, int32_t ty) { return (uint8_t)(ty - 1400); });
    dt = 0.1f;
    // The ground under the start is 50 steps, or 12.5 units, high and rises 0.25 per column. 30 -
    // 0.1 t^2 meets 12.5 + 0.25 t at about t = 12, near column 1462, well before the height byte
    // wraps at column 1656.
    WorldObject& bomb = AddBomb({1500.0f, 1450.0f, 30.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_GT(FlightTime(&bomb), 0.0f);
    // A copy, since the updates below go on writing to the bomb itself.
    Vec4 rest = bomb.position;
    EXPECT_FLOAT_EQ(rest.z, TerrainHeightAt(world, rest.x, rest.y));
    for (int frame = 0; frame < 50; frame++)
        UpdateBomb(world, audio, &bomb, dt);
    EXPECT_EQ(bomb.position.x, rest.x);
    EXPECT_EQ(bomb.position.y, rest.y);
    EXPECT_EQ(bomb.position.z, rest.z);
}

TEST_F(BombTest, WithDtZeroNothingBurnsMovesOrAnimates)
{
    dt = 0.0f;
    // The bomb hangs in the air with speed and a short fuse, so a step that ignored dt would show
    // in one of the values below.
    WorldObject& bomb = AddBomb({1500.0f, 1500.0f, 20.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, 0.5f);
    Add(KindExplosion, {1510.0f, 1500.0f, DRY_GROUND, 0.0f}).anim_clock = 3.0f;
    UpdateWorldObjects(world, audio, dt);
    EXPECT_EQ(bomb.fuse, 0.5f);
    EXPECT_EQ(bomb.position.z, 20.0f);
    EXPECT_EQ(bomb.position.x, 1500.0f);
    EXPECT_EQ(world.WorldObjects[1].anim_clock, 3.0f);
}

TEST_F(BombTest, TheFuseBurnsInSecondsAndTheBombTurnsIntoAnExplosion)
{
    dt = 0.4f;
    WorldObject& bomb = AddBomb({1500.0f, 1500.0f, DRY_GROUND, 0.0f}, {0, 0, 0, 0}, 3.0f);
    int frames = 0;
    // The bomb becomes the explosion in its own slot, so the reference still names it when the
    // loop ends. The frame limit stops a fuse that never burns down.
    while (bomb.kind == KindBomb && frames < 1000) {
        UpdateBomb(world, audio, &bomb, dt);
        frames++;
    }
    EXPECT_NEAR(frames, 75, 1);  // 3 s at 40 ms a frame
    EXPECT_EQ(bomb.kind, KindExplosion);
    EXPECT_EQ(bomb.anim_clock, 0.0f);
    PlayedSound boom = OnlyPlayed(sounds);
    EXPECT_EQ(boom.sound, audio.boom);
    ExpectAt(boom, {1500.0f, 1500.0f, DRY_GROUND, 0.0f});
    ASSERT_EQ(world.lights.count, 1);
    const Light& light = world.lights.lights[0];
    EXPECT_EQ(light.position.x, 1500.0f);
    EXPECT_EQ(light.position.z, DRY_GROUND);
    // The square of a radius of 15.
    EXPECT_EQ(light.radius_sq, 225.0f);
    EXPECT_EQ(light.intensity, 5.0f);
    EXPECT_EQ(light.life, 1.0f);
}

TEST_F(BombTest, OneExplosionDoesNotSetOffAnotherBomb)
{
    WorldObject& first = AddBomb({1500.0f, 1500.0f, DRY_GROUND, 0.0f}, {0, 0, 0, 0}, 0.05f);
    WorldObject& second = AddBomb({1502.0f, 1500.0f, DRY_GROUND, 0.0f}, {0, 0, 0, 0}, 2.0f);
    // At the fixture's dt of 1 a fuse loses 0.1: the first bomb's 0.05 runs out, and the second,
    // two units away, goes from 2.0 to 1.9.
    UpdateWorldObjects(world, audio, dt);
    EXPECT_EQ(first.kind, KindExplosion);
    EXPECT_EQ(second.kind, KindBomb);
    EXPECT_FLOAT_EQ(second.fuse, 1.9f);
    EXPECT_EQ(second.velocity.x, 0.0f);
}

// The bowl is below the bomb where i^2 + j^2 < 12 and above it further out.
TEST_F(BombTest, ACraterOnFlatGroundLowersThirtySevenTexelsAndRecoloursFortyNine)
{
    const uint32_t seed = 11;
    // Four draws for each of the 49 recoloured texels. They must be fetched before the blast,
    // because Draws winds the generator back to the seed.
    std::vector<int> draws = Draws(seed, 49 * 4);
    Detonate(world, audio, &AddBomb({1500.0f, 1200.0f, DRY_GROUND, 0.0f}));
    TexelChanges changes = ChangedTexels();
    EXPECT_EQ(changes.lowered.size(), 37u);
    EXPECT_EQ(changes.recoloured.size(), 49u);
    // 121 is 11 x 11: the normals are renewed in a square that reaches past the painted disc,
    // whose radius is 4.
    EXPECT_EQ(changes.renormalled.size(), 121u);
    // The bowl's lowest point is 1.5 under the bomb: 4 * 8.5 = 34 against the 40 around it.
    EXPECT_EQ(TexelAt(1500, 1200).height, (uint8_t)(4 * (DRY_GROUND - 1.5f)));
    int draw = 0;
    // The loops must visit texels in the order the crater draws for them, rows outside and columns
    // inside. The first in the disc is i = -4, j = 0, which uses draws 0 to 3.
    for (int i = -4; i <= 4; i++)
        for (int j = -4; j <= 4; j++) {
            int tx = 1500 + i, ty = 1200 + j;
            EXPECT_EQ(changes.renormalled.count({tx, ty}), 1u);
            // Corners of the square take no draws, so they are left before the counter moves.
            if (i * i + j * j > 16) {
                EXPECT_EQ(changes.recoloured.count({tx, ty}), 0u);
                continue;
            }
            EXPECT_EQ(changes.lowered.count({tx, ty}), i * i + j * j < 12 ? 1u : 0u) << i << " " << j;
            // One brightness is shared by the three channels, then each adds its own 0 to 21.
            int base = 64 + draws[draw++] % 32;
            const Texel& t = TexelAt(tx, ty);
            EXPECT_EQ(t.red, base + draws[draw++] % 22);
            EXPECT_EQ(t.green, base + draws[draw++] % 22);
            EXPECT_EQ(t.blue, base + draws[draw++] % 22);
            const Vec4& n = world.NormalMap[TexelIndex(tx, ty)];
            EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5);
        }
}

TEST_F(BombTest, ACraterAtTheWorldEdgeWrapsAround)
{
    Detonate(world, audio, &AddBomb({1.0f, 1024.0f, DRY_GROUND, 0.0f}));
    std::set<int32_t> rows;
    for (const auto& texel : ChangedTexels().recoloured)
        rows.insert(texel.first);
    // Row 1 less 4 is -3, which wraps to 2045 on a map of 2048 rows.
    EXPECT_EQ(rows, (std::set<int32_t>{2045, 2046, 2047, 0, 1, 2, 3, 4, 5}));
}

// The terrain march reads the heights through the quads: each crater,
// also one across the map's edges, must leave them as a fresh build would.
TEST_F(BombTest, CratersKeepTheHeightQuadsInStep)
{
    // Neighbouring texels differ in height, so a quad left with old values or built from the wrong
    // neighbour is likely to show.
    ShapeGround([](int32_t tx, int32_t ty) { return (uint8_t)(DRY_HEIGHT + (tx * 7 + ty * 3) % 9); });
    // ShapeGround writes heights and normals but no quads, so they are built here before the
    // craters change them.
    ComputeHeightQuads(world);
    for (Vec4 at : {Vec4{1500.0f, 1200.0f, DRY_GROUND, 0.0f}, Vec4{0.5f, 2047.5f, DRY_GROUND, 0.0f},
                    Vec4{2046.0f, 3.0f, DRY_GROUND, 0.0f}})
        Detonate(world, audio, &AddBomb(at));
    // Without real digging, in the open and at the edge, the comparison below would prove nothing.
    ASSERT_LT(TexelAt(1500, 1200).height, DRY_HEIGHT);
    ASSERT_LT(TexelAt(0, 2047).height, DRY_HEIGHT);
    // Copied out because the rebuild overwrites the same array.
    const std::vector<uint32_t> kept(world.height_quads.get(), world.height_quads.get() + TEXEL_COUNT);
    ComputeHeightQuads(world);
    int32_t stale = 0;
    for (int32_t i = 0; i < TEXEL_COUNT; i++)
        stale += kept[(size_t)i] != world.height_quads[i];
    EXPECT_EQ(stale, 0);
}

TEST_F(BombTest, ABombHighInTheAirDigsNothingAndHarmsNothingBelow)
{
    WorldObject& monster = AddMonster(1500.0f, 1500.0f);
    // The bowl's bottom is at 20 - 1.5 = 18.5, far over the ground at 10. Colours and normals are
    // renewed all the same, but the monster straight below is out of the blast's reach.
    Detonate(world, audio, &AddBomb({1500.0f, 1500.0f, DRY_GROUND + 10.0f, 0.0f}));
    TexelChanges changes = ChangedTexels();
    EXPECT_EQ(changes.lowered.size(), 0u);
    EXPECT_EQ(changes.recoloured.size(), 49u);
    EXPECT_EQ(changes.renormalled.size(), 121u);
    EXPECT_EQ(monster.kind, KindMonster);
    EXPECT_EQ(world.player.frags, 0);
}

TEST_F(BombTest, ACraterUnderTheSeaFloorIsMeasuredFromTheGround)
{
    ShapeGround([](int32_t, int32_t) { return (uint8_t)4; });
    Detonate(world, audio, &AddBomb({1500.0f, 1500.0f, 1.0f, 0.0f}));
    // Height 4 is 1.0 units, and 1.0 - 1.5 lies under 0, so the byte must stop at 0; a bare cast
    // of -2 would wrap to 254.
    EXPECT_EQ(TexelAt(1500, 1500).height, 0);
    EXPECT_EQ(ChangedTexels().recoloured.size(), 49u);
}

// A monster just killed is lifted gently; an old corpse is thrown ten times harder.
TEST_F(BombTest, TheBlastKillsForAFragAndThrowsCorpses)
{
    WorldObject& monster = AddMonster(1502.0f, 1500.0f);
    WorldObject& corpse = Add(KindCorpse, {1498.0f, 1500.0f, DRY_GROUND, 0.0f});
    WorldObject& far = AddMonster(1505.0f, 1500.0f);
    // Monster and corpse lie 2 units from the bomb on opposite sides, so they are thrown in
    // opposite directions; the far monster at 5 units is out of reach.
    Detonate(world, audio, &AddBomb({1500.0f, 1500.0f, DRY_GROUND, 0.0f}));
    EXPECT_EQ(world.player.frags, 1);
    EXPECT_EQ(monster.kind, KindCorpse);
    EXPECT_NEAR(monster.velocity.x, 0.1f, 1e-6);
    EXPECT_NEAR(monster.velocity.y, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(monster.velocity.z, 0.1f);
    // The small lift puts the body above the ground, so that the falling update takes it as in
    // flight and not at rest.
    EXPECT_FLOAT_EQ(monster.position.z, DRY_GROUND + 0.01f);
    EXPECT_EQ(corpse.kind, KindCorpse);
    EXPECT_NEAR(corpse.velocity.x, -1.0f, 1e-6);
    EXPECT_FLOAT_EQ(corpse.velocity.z, 1.0f);
    EXPECT_FLOAT_EQ(corpse.position.z, DRY_GROUND + 0.01f);
    EXPECT_EQ(far.kind, KindMonster);
    for (int32_t tx : {1502, 1503, 1498, 1499})
        for (int32_t ty : {1500, 1501})
            EXPECT_EQ(TexelAt(tx, ty).red, 235) << tx << " " << ty;
}

// The monster last in the block moves into the destroyed tree's slot and is
// still caught.
// The crater's 196 draws come first, then the kill's four texels of blood.
TEST_F(BombTest, OneKillInTenOnAverageIsTaunted)
{
    for (bool taunts : {true, false}) {
        SCOPED_TRACE(taunts);
        // SetUp seeds the generator with 1, so it has to come before the search, whose last Draws
        // call leaves the found seed in place.
        SetUp();
        uint32_t seed = 1;
        // 196 crater draws and two for each of four blood texels make 204, so the draw at index
        // 204 decides on the taunt.
        while ((Draws(seed, 205)[204] % 10 == 0) != taunts)
            seed++;
        AddMonster(1501.0f, 1500.0f);
        Detonate(world, audio, &AddBomb({1500.0f, 1500.0f, DRY_GROUND, 0.0f}));
        std::vector<PlayedSound> played = sounds.Played();
        ASSERT_EQ(played.size(), taunts ? 2u : 1u);
        EXPECT_EQ(played[0].sound, audio.boom);
        if (taunts) {
            EXPECT_TRUE(OneOf(played[1].sound, audio.taunts));
            EXPECT_FALSE(played[1].positioned);
        }
        // A taunt takes one draw more, to choose among the sounds.
        EXPECT_EQ(DrawsTaken(seed), taunts ? 206 : 205);
    }
}

TEST_F(BombTest, ATreeInReachGoesAndAllItsLeavesFall)
{
    const float base = DRY_GROUND - 0.1f;
    Add(KindTree, {1503.5f, 1500.0f, base, 0.0f}).tree_id = 7;
    for (int leaf = 0; leaf < 9; leaf++) {
        WorldObject& leaves = Add(KindLeaves, {1502.5f + leaf % 3, 1499.0f + leaf / 3, base + 2.0f + leaf % 3, 0.0f});
        leaves.parent_tree = 7;
        // A speed to begin with, so that the zeros checked below show it was cleared.
        leaves.velocity = {5, 5, 5, 0};
    }
    Add(KindTree, {1520.0f, 1500.0f, base, 0.0f}).tree_id = 20;
    Add(KindLeaves, {1520.0f, 1500.0f, base + 2.0f, 0.0f}).parent_tree = 20;
    WorldObject& bomb = AddBomb({1500.0f, 1500.0f, DRY_GROUND, 0.0f});
    AddMonster(1500.0f, 1501.0f);
    Detonate(world, audio, &bomb);
    int loose = 0, trees = 0, leavesLeft = 0;
    for (int32_t i = 0; i < world.ObjectCount; i++) {
        const WorldObject& o = world.WorldObjects[i];
        if (o.kind == KindTree) {
            trees++;
            EXPECT_EQ(o.tree_id, 20);
        }
        if (o.kind == KindLooseLeaves) {
            loose++;
            EXPECT_EQ(o.parent_tree, 7);
            EXPECT_EQ(o.velocity.z, 0.0f);
            EXPECT_EQ(o.velocity.x, 0.0f);
        }
        if (o.kind == KindLeaves)
            leavesLeft++;
    }
    // Fourteen objects were added and only the near tree is gone; the bomb stays in its slot as an
    // explosion.
    EXPECT_EQ(world.ObjectCount, 13);
    EXPECT_EQ(trees, 1);
    EXPECT_EQ(loose, 9);
    EXPECT_EQ(leavesLeft, 1);
    EXPECT_EQ(world.player.frags, 1);
    // Slot 0 was the near tree's.
    EXPECT_EQ(world.WorldObjects[0].kind, KindCorpse);
}

// A still corpse over the crater is woken to fall wherever the map's wrapping
// edges put it, also one lying off the map; one beyond stays still.
TEST_F(BombTest, TheBlastWakesWhatLiesOverTheCraterAcrossTheMapsEdges)
{
    struct Place {
        float x, y;
        bool wakes;
    };
    struct Case {
        float bomb_x, bomb_y;
        std::vector<Place> places;
    };
    // The places show a square reach of between 6.5 and 7.5 units along each axis, measured around
    // the map: from 2046 to 3 is 5 units and wakes, from -3 (2045) to 5 is 8 and does not.
    const Case cases[] = {
        {1500.0f, 1500.0f, {{1506.5f, 1500.0f, true}, {1507.5f, 1500.0f, false}, {1493.5f, 1493.5f, true},
                            {1500.0f, 1492.5f, false}, {1520.0f, 1520.0f, false}}},
        {2046.0f, 2046.0f, {{3.0f, 3.0f, true}, {2046.0f, 6.0f, false}, {-2.0f, 2046.0f, true},
                            {4094.0f, 2046.0f, true}, {-2050.0f, 2046.0f, true}, {2046.0f, 2060.0f, false}}},
        {1.0f, 1.0f, {{2047.0f, 2047.0f, true}, {2040.0f, 1.0f, false}, {1.0f, -5.0f, true}, {1.0f, 2100.0f, false}}},
        {-3.0f, 1000.0f, {{2044.0f, 1000.0f, true}, {5.0f, 1000.0f, false}, {-9.0f, 1006.0f, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bomb at " << c.bomb_x << ", " << c.bomb_y);
        SetUp();
        for (const Place& place : c.places) {
            Add(KindCorpse, {place.x, place.y, DRY_GROUND, 0.0f});
            // Put to rest by hand, so that only the blast can have set it stepping again.
            SetObjectStepping(world, world.ObjectCount - 1, false);
        }
        Detonate(world, audio, &AddBomb({c.bomb_x, c.bomb_y, DRY_GROUND, 0.0f}));
        // The search starts at i and gives i back only if that object is stepping itself. The bomb
        // was added last, so the indices match the places.
        for (int32_t i = 0; i < (int32_t)c.places.size(); i++)
            EXPECT_EQ(NextSteppingObject(world, i) == i, c.places[i].wakes) << c.places[i].x << ", " << c.places[i].y;
    }
}
