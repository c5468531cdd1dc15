#pragma once

#include <cstdint>

#include "platform/key_state.h"

// Reads the terminal's input on a thread of its own for the life of the
// process: keys into the table, mouse motion in pixels to the callback.
// Turns the kitty keyboard protocol on when the terminal answers for it.
void StartInputReader(int input, KeyStateTable* keys, void (*moveCursor)(int32_t dx, int32_t dy));
