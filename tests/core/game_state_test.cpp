/*
 * Contrasts two ways of starting over, both acting on the global Game: ResetGameState restores the
 * starting values, while StartNewGame rewrites just part of the player record. PlayALittle runs
 * before either, so that a field the call leaves alone can be told from one it sets.
 */
#include <gtest/gtest.h>

#include "core/game_state.h"

namespace {

// Everything a game changes, set away from its starting value.
void PlayALittle()
{
    Game.player = {{1.0f, 2.0f, 3.0f, 4.0f}, 0.5f, 7, 9, 1.5f, 2.5f, 1};
    Game.lights.count = 3;
    Game.damage_flash = 4.0f;
    // False is the changed value here, since the game starts with true.
    Game.near_monster = false;
    Game.fps_history[2] = 25.0f;
    Game.fps_slot = 3;
    Game.throw_cooldown = 5.0f;
    Game.move_damping = 6.0f;
}

TEST(GameState, ResetGivesTheValuesTheProgramStartsWith)
{
    // A copy, so the changes made to Game below don't reach it.
    const GameState atStart = Game;
    PlayALittle();
    ResetGameState();
    EXPECT_TRUE(Game.near_monster);
    EXPECT_EQ(Game.player.position.x, atStart.player.position.x);
    EXPECT_EQ(Game.player.throwing, 0);
    EXPECT_EQ(Game.lights.count, 0);
    EXPECT_EQ(Game.damage_flash, 0.0f);
    EXPECT_EQ(Game.fps_history[2], 0.0f);
    EXPECT_EQ(Game.fps_slot, 0);
    EXPECT_EQ(Game.throw_cooldown, 0.0f);
    EXPECT_EQ(Game.move_damping, 0.0f);
}

// A new game keeps whatever the last one left but the player's place,
// yaw, hp and frags.
TEST(GameState, ANewGameResetsThePlayersPlaceYawHpAndFragsAlone)
{
    PlayALittle();
    StartNewGame();
    const PlayerRecord& player = Game.player;
    EXPECT_EQ(player.position.x, 1024.0f);
    EXPECT_EQ(player.position.y, 1024.0f);
    EXPECT_EQ(player.position.z, 20.0f);
    // The 4.0 comes from PlayALittle: a new game places x, y and z but leaves w.
    EXPECT_EQ(player.position.w, 4.0f);
    EXPECT_EQ(player.yaw, 0.0f);
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(player.frags, 0);
    EXPECT_EQ(player.move_heading, 1.5f);
    EXPECT_EQ(player.figure_time, 2.5f);
    EXPECT_EQ(player.throwing, 1);
    EXPECT_EQ(Game.lights.count, 3);
    EXPECT_EQ(Game.damage_flash, 4.0f);
    EXPECT_FALSE(Game.near_monster);
    EXPECT_EQ(Game.fps_slot, 3);
    EXPECT_EQ(Game.throw_cooldown, 5.0f);
    // Game outlives the test, so the leftovers are cleared for whichever test runs next.
    ResetGameState();
}

}  // namespace
