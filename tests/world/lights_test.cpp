/*
 * Checks the light list in Game.lights, which AddLight fills at its end and AgeLights runs down by
 * a fifth of the time passed, removing what has expired. The list is global and outlives a test,
 * so each test first sets count to 0, directly or through SetLives; that alone empties it.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/game_state.h"
#include "world/lights.h"

namespace {

const Vec4 ORIGIN = {0.0f, 0.0f, 0.0f, 0.0f};

// Light i stands at x = i + 1, so that its x tells where it came from.
void SetLives(std::initializer_list<float> lives)
{
    Game.lights.count = 0;
    for (float life : lives)
        AddLight(Vec4{(float)(Game.lights.count + 1), 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, life);
}

TEST(AddLight, AppendsAtTheCount)
{
    Game.lights.count = 0;
    AddLight(Vec4{1.0f, 2.0f, 3.0f, 4.0f}, 225.0f, 5.0f, 1.0f);
    AddLight(Vec4{0.0f, -2048.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f);
    ASSERT_EQ(Game.lights.count, 2);
    const Light& first = Game.lights.lights[0];
    EXPECT_EQ(first.position.x, 1.0f);
    EXPECT_EQ(first.position.w, 4.0f);
    EXPECT_EQ(first.radius_sq, 225.0f);
    EXPECT_EQ(first.intensity, 5.0f);
    EXPECT_EQ(first.life, 1.0f);
    EXPECT_EQ(Game.lights.lights[1].position.y, -2048.0f);
}

TEST(AddLight, AFullListDropsTheNewLight)
{
    Game.lights.count = 0;
    for (int i = 0; i < MAX_LIGHTS; i++)
        AddLight(Vec4{(float)i, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    // No slot holds x = -1, so an old light overwritten by this one would show.
    AddLight(Vec4{-1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Game.lights.count, MAX_LIGHTS);
    for (int i = 0; i < MAX_LIGHTS; i++)
        EXPECT_EQ(Game.lights.lights[i].position.x, (float)i);
}

TEST(AgeLights, AnExpiredLightIsReplacedByTheLastWhichIsAgedInItsPlace)
{
    // Each life loses 0.2. Light 1 drops to -0.1 and light 3 takes slot 0, which must then be aged
    // again: moving on would leave it at 2.0 instead of 1.8.
    SetLives({0.1f, 1.0f, 2.0f});
    AgeLights(1.0f);
    ASSERT_EQ(Game.lights.count, 2);
    EXPECT_EQ(Game.lights.lights[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(Game.lights.lights[0].life, 1.8f);
    EXPECT_EQ(Game.lights.lights[1].position.x, 2.0f);
    EXPECT_FLOAT_EQ(Game.lights.lights[1].life, 0.8f);
}

TEST(AgeLights, ALightMovedIntoAFreedSlotIsRemovedThereTooWhenItExpires)
{
    // Slot 0 sees all three lights in turn: light 1 goes, light 3 moves in and goes too, then
    // light 2 moves in and stays.
    SetLives({0.0f, 5.0f, 0.0f});
    AgeLights(1.0f);
    ASSERT_EQ(Game.lights.count, 1);
    EXPECT_EQ(Game.lights.lights[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(Game.lights.lights[0].life, 4.8f);
}

TEST(AgeLights, ALifeOfZeroGoesAtTheFirstAgeingEvenWithNoTimePassed)
{
    Game.lights.count = 0;
    AddLight(Vec4{0.0f, -2048.0f, 1000.0f, 0.0f}, 16777216.0f, 1.0f, 0.0f);
    // 0 minus 0 is still 0, so expiry has to include zero itself, not just lives below it.
    AgeLights(0.0f);
    EXPECT_EQ(Game.lights.count, 0);
}

TEST(AgeLights, AnExplosionLightLastsFiveUnitsOfDt)
{
    Game.lights.count = 0;
    AddLight(ORIGIN, 225.0f, 5.0f, 1.0f);
    AgeLights(2.5f);
    ASSERT_EQ(Game.lights.count, 1);
    EXPECT_FLOAT_EQ(Game.lights.lights[0].life, 0.5f);
    AgeLights(2.5f);
    EXPECT_EQ(Game.lights.count, 0);
}

}  // namespace
