#pragma once

#include <atomic>
#include <cstdint>

#include "platform/key_state.h"
#include "platform/windows/console_keys.h"

// Reads the console's key events on a thread of its own for the life of
// the process, into the table, pairing presses with those the keyboard
// state showed. `asyncKeysWork` tells it whether the keyboard state follows
// the keys, so that presses need no estimated hold.
void StartConsoleInput(KeyStateTable* keys, KeyPresses* presses, const std::atomic<bool>* asyncKeysWork);

// Waits until the console has input or the milliseconds have passed.
void RestUntilConsoleInput(uint32_t milliseconds);
