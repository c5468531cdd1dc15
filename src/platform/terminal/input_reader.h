#pragma once

#include <cstdint>

#include "platform/key_state.h"

// Told by the reader thread what came in besides keys for the table.
struct InputListener {
    void (*move_cursor)(int32_t dx, int32_t dy);  // mouse motion in pixels
    void (*keys_arrived)();                       // a key was reported
    void (*status_answered)();                    // the terminal answered a status question
};

// Reads the terminal's input on a thread of its own until the terminal is
// restored: keys into the table, the rest to the listener. Turns the kitty
// keyboard protocol on when the terminal answers for it.
void StartInputReader(int input, KeyStateTable* keys, InputListener listener);
