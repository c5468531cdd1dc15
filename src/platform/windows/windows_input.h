#pragma once

#include <atomic>
#include <cstdint>

#include "platform/key_state.h"

// Reads the console's key events on a thread of its own for the life of
// the process, into the table. `asyncKeysWork` tells it whether the
// keyboard state follows the keys, so that presses need no estimated hold.
void StartConsoleInput(KeyStateTable* keys, const std::atomic<bool>* asyncKeysWork);

// Waits until the console has input or the milliseconds have passed.
void RestUntilConsoleInput(uint32_t milliseconds);
