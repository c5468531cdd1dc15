/*
 * Puts the player at the map's middle, 1024 being half of TERRAIN_SIZE.
 */
#include "world/world.h"

void StartNewGame(World& world)
{
    PlayerRecord& player = world.player;
    player.position.x = 1024.0f;
    player.position.y = 1024.0f;
    player.position.z = 20.0f;
    player.hp = 100;
    player.frags = 0;
    player.yaw = 0.0f;
}
