#pragma once

// The state of one game that the game changes as it plays, in one record
// with one owner; the world's terrain and objects are the world's own and
// are rebuilt for every game. A game starts from what the last one left,
// except for what StartNewGame resets.

#include <cstdint>

#include "core/player.h"
#include "core/vec4.h"

constexpr int MAX_LIGHTS = 100;

struct Light {
    Vec4 position;
    float radius_sq;  // lights only points nearer than its square root
    float intensity;  // times the cosine of the angle to the normal
    float life;       // runs down by dt / 5 a frame; the light goes at 0
};

struct LightTable {
    Light lights[MAX_LIGHTS];
    int32_t count;
};

constexpr int FPS_SAMPLES = 10;

struct GameState {
    PlayerRecord player{};
    // The global light of each frame and the explosions' lights.
    LightTable lights{};
    // The red flash of a bite, in units of dt: set by the bite, run down by
    // the post-processing chain, which flushes the picture red while it is
    // above 0.
    float damage_flash = 0.0f;
    // Whether the last update found a monster within view_dist of the
    // figure; true at program start, so a first update with nobody near
    // says so.
    bool near_monster = true;
    // The frame rates of the last frames, for the HUD's mean, and the slot
    // of the next.
    float fps_history[FPS_SAMPLES]{};
    int32_t fps_slot = 0;
    // In units of dt: until the next throw, and the damping of a walk that
    // starts, which builds up while walking.
    float throw_cooldown = 0.0f;
    float move_damping = 0.0f;
};

extern GameState Game;

// The values the program starts with, for a benchmark or a test that plays
// a game as the first of the program.
void ResetGameState();

// What the game cycle resets before each game: the player's place, yaw,
// hp and frags.
void StartNewGame();
