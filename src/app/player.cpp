/*
 * Holds the shared player and frame clock state, zeroed at start.
 */
#include "app/player.h"

PlayerRecord Player;

uint32_t frameTimePrev;
uint32_t frameTimeNow;
float dt;
