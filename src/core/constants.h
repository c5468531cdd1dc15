#pragma once

#include <cstdint>

// The animation table, shared by the settings, the picture catalogue, the
// renderers and the data generator: eight monster sets and, last, the
// player's figure, ten animations each of at most 32 frames.
constexpr int MONSTER_KINDS = 8;  // a monster's set is drawn from these
constexpr int FIGURE_SET = MONSTER_KINDS;
constexpr int MONSTER_SETS = MONSTER_KINDS + 1;
constexpr int MONSTER_ANIMATIONS = 10;
constexpr int MONSTER_FRAMES = 32;

// Animations 0 to 7 show a character from eight directions.
constexpr int DEATH_ANIMATION = 8;  // a corpse shows its last frame
constexpr int THROW_ANIMATION = 9;  // the figure's alone

constexpr int EXPLOSION_FRAMES = 11;

// Placed at the start of every game; killing them all wins it.
constexpr int32_t MONSTER_COUNT = 1000;
