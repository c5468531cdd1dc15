/*
 * Defines a global player record and a flash timer, both starting zeroed.
 */
#include "core/player.h"

PlayerRecord Player;
float DamageFlashTimer;
