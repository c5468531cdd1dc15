#pragma once

// The world of the games: what the game changes as it plays, in one record
// that the game cycle (or a test) creates and passes down. It lives from
// game to game: a game starts from what the last one left, except for what
// StartNewGame resets and what each game builds anew.

#include "core/player.h"
#include "core/random.h"
#include "world/lights.h"

struct World {
    PlayerRecord player{};
    LightTable lights{};
    // Every draw of the game, in the order the game takes them.
    RandomState random{};
    // Whether the last update found a monster within view_dist of the
    // figure; true at program start, so a first update with nobody near
    // says so.
    bool near_monster = true;
};

// What the game cycle resets before each game: the player's place, yaw,
// hp and frags.
void StartNewGame(World& world);
