/*
 * Checks how UpdateFalling moves thrown corpses, loose leaves and plants whose ground has sunk,
 * and what blood and sound they leave. Most flights go through Fly, which steps an object to rest
 * and gathers its time, peak and trail; the other tests call the update directly to look at single
 * sub-steps. One update makes ten sub-steps, and falling takes 0.1 t^2 from the height.
 */
#include "game/falling.h"

#include <cmath>
#include <set>

#include "game_fixture.h"

class FallingTest : public GameTest {
protected:
    // The peak is an absolute height, and the time is in dt units.
    struct Flight {
        float time = 0.0f;
        float highest = 0.0f;
        std::set<std::pair<int32_t, int32_t>> trail;
    };

    // Steps the object until it rests, noting the texels painted on the way.
    Flight Fly(WorldObject* object)
    {
        Flight flight;
        const int32_t startX = (int32_t)object->position.x;
        const int32_t startY = (int32_t)object->position.y;
        for (int frame = 0; frame < 10000; frame++) {
            const Vec4& p = object->position;
            // An object already on the ground is not stepped at all, so a flight has to start a
            // little above it.
            if (p.z <= TerrainHeightAt(world, p.x, p.y))
                break;
            UpdateFalling(world, audio, object, dt);
            flight.time += dt;
            flight.highest = std::fmax(flight.highest, object->position.z);
        }
        // The trail is read from the map afterwards, within 20 texels of the start; paint further
        // away is missed. A start at 20.5 puts the window's first row exactly at 0.
        for (int32_t tx = startX - 20; tx < startX + 20; tx++)
            for (int32_t ty = startY - 20; ty < startY + 20; ty++)
                if (TexelAt(tx, ty).red == 230)
                    flight.trail.insert({tx, ty});
        return flight;
    }

    // Starts 0.01 over the ground, as a blast leaves a body, and in the middle of a texel, so that
    // a short hop does not cross into the next one.
    WorldObject& AddThrownCorpse(Vec4 velocity, float at = 1500.5f)
    {
        WorldObject& corpse = Add(KindCorpse, {at, at, DRY_GROUND + 0.01f, 0.0f});
        corpse.velocity = velocity;
        return corpse;
    }
};

TEST_F(FallingTest, AFreshCorpseHopsAboutATenthAndBleedsUnderItself)
{
    dt = 0.01f;
    // Near the origin, where single precision keeps the tiny sub-steps whole.
    WorldObject& corpse = AddThrownCorpse({0.1f, 0.0f, 0.1f, 0.0f}, 20.5f);
    Flight flight = Fly(&corpse);
    // 0.01 + 0.1 t - 0.1 t^2 is 0 at t = 1.09; the same time at speed 0.1 gives the 0.11
    // travelled. The peak is 0.01 + 0.025 = 0.035.
    EXPECT_NEAR(flight.time, 1.1f, 0.05f);
    EXPECT_NEAR(corpse.position.x - 20.5f, 0.11f, 0.01f);
    EXPECT_NEAR(flight.highest - DRY_GROUND, 0.035f, 0.002f);
    EXPECT_EQ(corpse.position.z, DRY_GROUND);
    EXPECT_EQ(flight.trail, (std::set<std::pair<int32_t, int32_t>>{{20, 20}}));
    // Lying on the ground it paints nothing more.
    TexelAt(20, 20).red = 0;
    UpdateFalling(world, audio, &corpse, dt);
    EXPECT_EQ(TexelAt(20, 20).red, 0);
}

struct SplatCase {
    float above;  // height over the ground, falling 0.5 a sub-step
    bool splats;
};

// A sub-step that ends exactly on the ground makes no sound; one that sinks
// below it splats there, before the corpse is put back on the ground.
TEST_F(FallingTest, OnlyACorpseSinkingBelowTheGroundSplats)
{
    // From 0.4 the first sub-step ends at -0.1 and splats; from 1.9 the fourth does, after 1.4,
    // 0.9 and 0.4. From 0.5 and 2.0 a sub-step ends at 0 exactly.
    const SplatCase cases[] = {{0.5f, false}, {0.4f, true}, {2.0f, false}, {1.9f, true}};
    for (ObjectKind kind : {KindCorpse, KindThuja})
        for (const SplatCase& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " from " << c.above);
            SetUp();
            WorldObject& object = Add(kind, {1500.0f, 1500.0f, DRY_GROUND + c.above, 0.0f});
            object.velocity.z = -5.0f;
            UpdateFalling(world, audio, &object, dt);
            EXPECT_EQ(object.position.z, DRY_GROUND);
            std::vector<PlayedSound> played = sounds.Played();
            ASSERT_EQ(played.size(), c.splats && kind == KindCorpse ? 1u : 0u);
            if (!played.empty()) {
                EXPECT_EQ(played[0].sound, audio.splat);
                EXPECT_TRUE(played[0].positioned);
                EXPECT_EQ(played[0].at.x, 1500.0f);
                EXPECT_EQ(played[0].at.y, 1500.0f);
                // The sound is placed where the body sank to, not where it is put back.
                EXPECT_LT(played[0].at.z, DRY_GROUND);
                EXPECT_GT(played[0].at.z, DRY_GROUND - 0.6f);
            }
        }
}

TEST_F(FallingTest, ACorpseThrownByASecondBlastFliesFarAndLeavesALongTrail)
{
    dt = 0.1f;
    WorldObject& corpse = AddThrownCorpse({1.0f, 0.0f, 1.0f, 0.0f});
    Flight flight = Fly(&corpse);
    // Speed 1 upwards comes down after 1 / 0.1 = 10 units and peaks at 1 / 0.4 = 2.5.
    EXPECT_NEAR(flight.time, 10.0f, 0.3f);
    EXPECT_NEAR(corpse.position.x - 1500.5f, 10.0f, 0.3f);
    EXPECT_NEAR(flight.highest - DRY_GROUND, 2.5f, 0.1f);
    EXPECT_GE(flight.trail.size(), 10u);
    for (const auto& texel : flight.trail) {
        EXPECT_EQ(texel.second, 1500);
        EXPECT_GE(texel.first, 1500);
        EXPECT_LE(texel.first, 1511);
    }
}

TEST_F(FallingTest, BloodDrawsGreenThenBlueOnEverySubStep)
{
    // Thrown straight up, so all the sub-steps paint the same texel and the last pair of draws, 18
    // and 19, is what remains.
    WorldObject& corpse = AddThrownCorpse({0.0f, 0.0f, 1.0f, 0.0f});
    std::vector<int> draws = Draws(5, 20);
    UpdateFalling(world, audio, &corpse, dt);
    EXPECT_EQ(DrawsTaken(5), 20);
    EXPECT_EQ(TexelAt(1500, 1500).green, draws[18] % 64);
    EXPECT_EQ(TexelAt(1500, 1500).blue, draws[19] % 64);
}

struct DropCase {
    uint8_t lowered_by;  // height steps taken from the ground under the object
    float rest;          // where it ends, above the old ground
};

TEST_F(FallingTest, ObjectsPlacedJustBelowTheGroundDropOnlyWhenItSinks)
{
    const ObjectKind kinds[] = {KindThuja, KindMushroom, KindCorpse};
    // One step is 0.25 units: an object at -0.1 is then 0.15 above the new ground and falls to
    // -0.25. With no step taken it stays at -0.1, still below the ground, and is not lifted onto
    // it.
    const DropCase cases[] = {{0, -0.1f}, {1, -0.25f}, {4, -1.0f}};
    for (ObjectKind kind : kinds)
        for (const DropCase& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " lowered by " << (int)c.lowered_by);
            SetUp();
            WorldObject& object = Add(kind, {1500.0f, 1500.0f, DRY_GROUND - 0.1f, 0.0f});
            // Lowered after the object is placed. ShapeGround also resets the colours, so blood
            // found below comes from this fall.
            ShapeGround([&](int32_t, int32_t) { return (uint8_t)(DRY_HEIGHT - c.lowered_by); });
            // The deepest drop, 0.9 units, takes about 3 dt units, so 20 frames are ample.
            for (int frame = 0; frame < 20; frame++)
                UpdateFalling(world, audio, &object, dt);
            EXPECT_FLOAT_EQ(object.position.z, DRY_GROUND + c.rest);
            EXPECT_EQ(object.position.x, 1500.0f);
            // Only a corpse bleeds, and only if it really fell.
            EXPECT_EQ(TexelAt(1500, 1500).red == 230, kind == KindCorpse && c.lowered_by > 0);
        }
}

TEST_F(FallingTest, LooseLeavesDropStraightDownOntoTheGround)
{
    for (float above : {2.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(above);
        SetUp();
        // The drops are 0.1 shorter than the listed heights, since leaves hang from a tree base
        // set 0.1 into the ground.
        WorldObject& leaves = Add(KindLooseLeaves, {1500.3f, 1500.7f, DRY_GROUND - 0.1f + above, 0.0f});
        Flight flight = Fly(&leaves);
        EXPECT_GT(flight.time, 0.0f);
        // Exact equality holds because there is no sideways speed to add.
        EXPECT_EQ(leaves.position.x, 1500.3f);
        EXPECT_EQ(leaves.position.y, 1500.7f);
        EXPECT_EQ(leaves.position.z, DRY_GROUND);
        EXPECT_TRUE(flight.trail.empty());
    }
}
