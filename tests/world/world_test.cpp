#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// Everything a game changes in the world, set away from its starting value.
void PlayALittle(World& world)
{
    world.player = {{1.0f, 2.0f, 3.0f, 4.0f}, 0.5f, 7, 9, 1.5f, 2.5f, 1};
    world.lights.count = 3;
    world.near_monster = false;
    Rand(world.random);
}

TEST(World, ANewWorldHasTheValuesTheProgramStartsWith)
{
    World world;
    EXPECT_TRUE(world.near_monster);
    EXPECT_EQ(world.player.position.x, 0.0f);
    EXPECT_EQ(world.player.hp, 0);
    EXPECT_EQ(world.player.throwing, 0);
    EXPECT_EQ(world.lights.count, 0);
    // Unseeded, the draws begin as the C library's do.
    EXPECT_EQ(world.random.seed, 1u);
    EXPECT_EQ(Rand(world.random), 41);
}

// A new game keeps whatever the last one left but the player's place,
// yaw, hp and frags.
TEST(World, ANewGameResetsThePlayersPlaceYawHpAndFragsAlone)
{
    World world;
    PlayALittle(world);
    const RandomState random = world.random;
    StartNewGame(world);
    const PlayerRecord& player = world.player;
    EXPECT_EQ(player.position.x, 1024.0f);
    EXPECT_EQ(player.position.y, 1024.0f);
    EXPECT_EQ(player.position.z, 20.0f);
    EXPECT_EQ(player.position.w, 4.0f);
    EXPECT_EQ(player.yaw, 0.0f);
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(player.frags, 0);
    EXPECT_EQ(player.move_heading, 1.5f);
    EXPECT_EQ(player.figure_time, 2.5f);
    EXPECT_EQ(player.throwing, 1);
    EXPECT_EQ(world.lights.count, 3);
    EXPECT_FALSE(world.near_monster);
    EXPECT_EQ(world.random.state, random.state);
}

}  // namespace
