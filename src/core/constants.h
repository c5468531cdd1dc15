#pragma once

// The animation table's sizes, shared by the settings, the picture
// catalogue and the data generator: eight monster sets and the player's
// figure, ten animations each, at most 32 frames an animation.
constexpr int MONSTER_SETS = 9;
constexpr int MONSTER_ANIMATIONS = 10;
constexpr int MONSTER_FRAMES = 32;
