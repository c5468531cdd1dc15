#pragma once

#include <atomic>
#include <cstdint>

#include "platform/keys.h"

// Key states as GetAsyncKeyState reports them: held now (the high bit), or
// pressed since the last query of the key (the low bit, cleared by the
// query). Written by an input source, read by the game; lock-free so that a
// reader thread may feed it.
struct KeyStateTable {
    std::atomic<bool> held[VIRTUAL_KEY_COUNT];
    std::atomic<bool> pressedSinceQuery[VIRTUAL_KEY_COUNT];
};

void PressKey(KeyStateTable& table, int virtualKey);
void ReleaseKey(KeyStateTable& table, int virtualKey);
void ReleaseAllKeys(KeyStateTable& table);
int16_t QueryKey(KeyStateTable& table, int virtualKey);
