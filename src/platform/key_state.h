#pragma once

#include <atomic>
#include <cstdint>

#include "platform/keys.h"

// Key states as GetAsyncKeyState reports them: held now (the high bit), or
// pressed since the last query of the key (the low bit, cleared by the
// query). Written by an input source, read by the game; lock-free so that a
// reader thread may feed it.
//
// A hold that an input source only estimates ends at a time of its own,
// which the query looks at: a reader thread that a busy machine runs late
// cannot leave such a key held past its end.
struct KeyStateTable {
    std::atomic<bool> held[VIRTUAL_KEY_COUNT];
    std::atomic<bool> pressed_since_query[VIRTUAL_KEY_COUNT];
    std::atomic<bool> hold_ends[VIRTUAL_KEY_COUNT];
    std::atomic<uint32_t> hold_end[VIRTUAL_KEY_COUNT];  // on the clock of the queries
};

// Held until released.
void PressKey(KeyStateTable& table, int virtualKey);
// Held until released, or until the moment `end`, whichever comes first.
void PressKeyUntil(KeyStateTable& table, int virtualKey, uint32_t end);
void ReleaseKey(KeyStateTable& table, int virtualKey);
void ReleaseAllKeys(KeyStateTable& table);
int16_t QueryKey(KeyStateTable& table, int virtualKey, uint32_t now);

// The clock wraps at 32 bits: times are compared by their difference.
inline bool TimeReached(uint32_t now, uint32_t moment)
{
    return (int32_t)(now - moment) >= 0;
}
