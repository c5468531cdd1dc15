/*
 * Turns a batch of console key records into key state changes. A down directly followed by its own
 * up goes to PressAlone as one press; other records press or release the key as they stand.
 */
#include "platform/windows/console_keys.h"

static void PressAlone(KeyHolds& holds, KeyStateTable& keys, int virtualKey, bool asyncKeysWork, uint32_t now)
{
    if (asyncKeysWork)
        PressKeyUntil(keys, virtualKey, now);  // seen by the next query, held no longer
    else
        HoldPressedKey(holds, keys, virtualKey, now);
}

void FeedConsoleKeys(KeyHolds& holds, KeyStateTable& keys, const ConsoleKeyEvent* events, size_t count,
                     bool asyncKeysWork, uint32_t now)
{
    for (size_t i = 0; i < count; i++) {
        const ConsoleKeyEvent& event = events[i];
        const bool upFollows =
            i + 1 < count && !events[i + 1].down && events[i + 1].virtualKey == event.virtualKey;
        if (event.down && upFollows) {
            PressAlone(holds, keys, event.virtualKey, asyncKeysWork, now);
            // The up is consumed with its down, so it cannot release the key just pressed.
            i++;
            continue;
        }
        ForgetKeyHold(holds, event.virtualKey);
        if (event.down)
            PressKey(keys, event.virtualKey);
        else
            ReleaseKey(keys, event.virtualKey);
    }
}
