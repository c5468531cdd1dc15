/*
 * Tests a LightTable filled by AddLight and AddGlobalLight and run down by AgeLights, each test
 * starting from an empty table. Ageing takes 0.2 of life per unit of dt, and a light with none
 * left gives its slot to the last one. The order of lights is therefore not kept, and the tests
 * tell them apart by position.
 */
#include "world/lights.h"

#include <initializer_list>

#include <gtest/gtest.h>

namespace {

const Vec4 ORIGIN = {0.0f, 0.0f, 0.0f, 0.0f};

// Light i stands at x = i + 1, so that its x tells where it came from.
void SetLives(LightTable& lights, std::initializer_list<float> lives)
{
    for (float life : lives)
        AddLight(lights, Vec4{(float)(lights.count + 1), 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, life);
}

TEST(AddLight, AppendsAtTheCountAndTheSkysLightLastsOneFrame)
{
    LightTable lights{};
    AddLight(lights, Vec4{1.0f, 2.0f, 3.0f, 4.0f}, 225.0f, 5.0f, 1.0f);
    AddGlobalLight(lights);
    ASSERT_EQ(lights.count, 2);
    const Light& first = lights.lights[0];
    EXPECT_EQ(first.position.x, 1.0f);
    EXPECT_EQ(first.position.w, 4.0f);
    EXPECT_EQ(first.radius_sq, 225.0f);
    EXPECT_EQ(first.intensity, 5.0f);
    EXPECT_EQ(first.life, 1.0f);
    const Light& sky = lights.lights[1];
    EXPECT_EQ(sky.position.x, 0.0f);
    EXPECT_EQ(sky.position.y, -2048.0f);
    EXPECT_EQ(sky.position.z, 1000.0f);
    EXPECT_EQ(sky.radius_sq, 16777216.0f);
    EXPECT_EQ(sky.intensity, 1.0f);
    EXPECT_EQ(sky.life, 0.0f);
    // With dt 0 nothing is subtracted: the sky's light goes because its life is already 0, while
    // the first keeps its 1.0.
    AgeLights(lights, 0.0f);
    EXPECT_EQ(lights.count, 1);
}

TEST(AddLight, AFullListDropsTheNewLight)
{
    LightTable lights{};
    for (int i = 0; i < MAX_LIGHTS; i++)
        AddLight(lights, Vec4{(float)i, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    // No light in the table has x = -1, so the loop below would reveal it in whatever slot it had
    // overwritten.
    AddLight(lights, Vec4{-1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(lights.count, MAX_LIGHTS);
    for (int i = 0; i < MAX_LIGHTS; i++)
        EXPECT_EQ(lights.lights[i].position.x, (float)i);
}

TEST(AgeLights, AnExpiredLightIsReplacedByTheLastWhichIsAgedInItsPlace)
{
    LightTable lights{};
    // The first light falls from 0.1 to below zero, so the third takes slot 0 and ages from 2.0 to
    // 1.8. Skipping it after the move would leave 2.0, ageing it twice 1.6.
    SetLives(lights, {0.1f, 1.0f, 2.0f});
    AgeLights(lights, 1.0f);
    ASSERT_EQ(lights.count, 2);
    EXPECT_EQ(lights.lights[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(lights.lights[0].life, 1.8f);
    EXPECT_EQ(lights.lights[1].position.x, 2.0f);
    EXPECT_FLOAT_EQ(lights.lights[1].life, 0.8f);
}

TEST(AgeLights, ALightMovedIntoAFreedSlotIsRemovedThereTooWhenItExpires)
{
    LightTable lights{};
    // Slot 0 is freed twice in one pass: the third light moves in, expires there as well, and the
    // second then follows and ages from 5.0 to 4.8.
    SetLives(lights, {0.0f, 5.0f, 0.0f});
    AgeLights(lights, 1.0f);
    ASSERT_EQ(lights.count, 1);
    EXPECT_EQ(lights.lights[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(lights.lights[0].life, 4.8f);
}

TEST(AgeLights, ALifeOfZeroGoesAtTheFirstAgeingEvenWithNoTimePassed)
{
    LightTable lights{};
    AddGlobalLight(lights);
    AgeLights(lights, 0.0f);
    EXPECT_EQ(lights.count, 0);
}

TEST(AgeLights, AnExplosionLightLastsFiveUnitsOfDt)
{
    LightTable lights{};
    AddLight(lights, ORIGIN, 225.0f, 5.0f, 1.0f);
    // Half of the life goes here, 2.5 * 0.2 = 0.5, and the second call uses up the rest; a light
    // that ends at zero is removed.
    AgeLights(lights, 2.5f);
    ASSERT_EQ(lights.count, 1);
    EXPECT_FLOAT_EQ(lights.lights[0].life, 0.5f);
    AgeLights(lights, 2.5f);
    EXPECT_EQ(lights.count, 0);
}

}  // namespace
