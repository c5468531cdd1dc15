#include "core/game_state.h"

// Constant-initialised, so that it holds its values before any code runs.
constinit GameState Game;

void ResetGameState()
{
    Game = GameState{};
}

void StartNewGame()
{
    PlayerRecord& player = Game.player;
    player.position.x = 1024.0f;
    player.position.y = 1024.0f;
    player.position.z = 20.0f;
    player.hp = 100;
    player.frags = 0;
    player.yaw = 0.0f;
}
