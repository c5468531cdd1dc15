/*
 * Turns batches of console key events into presses and releases in the key table, leaving out a
 * key-down whose press the polled state has already shown. StateShowsPress and NewToTheState
 * settle this between them under one lock: whichever meets a press first leaves a mark, and the
 * other takes it away.
 */
#include "platform/windows/console_keys.h"

static bool InTable(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT;
}

void StateShowsPress(KeyPresses& presses, int virtualKey)
{
    if (!InTable(virtualKey))
        return;
    std::lock_guard<std::mutex> hold(presses.lock);
    if (presses.event_ahead[virtualKey])
        presses.event_ahead[virtualKey] = false;
    else
        presses.state_ahead[virtualKey]++;
}

void ForgetPresses(KeyPresses& presses)
{
    std::lock_guard<std::mutex> hold(presses.lock);
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++) {
        presses.state_ahead[key] = 0;
        presses.event_ahead[key] = false;
        presses.event_held[key] = false;
    }
}

// Whether a key event is news to a game that polls the keyboard's state:
// a key-down that no shown press took, and no repeat; every key-up.
static bool NewToTheState(KeyPresses& presses, const ConsoleKeyEvent& event)
{
    const int key = event.virtual_key;
    if (!InTable(key))
        return true;
    std::lock_guard<std::mutex> hold(presses.lock);
    if (!event.down) {
        // Released before the state showed it: a tap between two looks.
        presses.event_ahead[key] = false;
        presses.event_held[key] = false;
        return true;
    }
    // Repeats leave before the marks are touched: a held key sends many key-downs for one press,
    // and a repeat would use up a mark meant for another.
    if (presses.event_held[key])
        return false;
    presses.event_held[key] = true;
    // The state came first: its press raised the count from 0 to 1, and this event brings it back
    // to 0 without pressing the key again.
    if (presses.state_ahead[key] > 0) {
        presses.state_ahead[key]--;
        return false;
    }
    presses.event_ahead[key] = true;
    return true;
}

static void PressAlone(KeyHolds& holds, KeyStateTable& keys, int virtualKey, bool asyncKeysWork, uint32_t now)
{
    if (asyncKeysWork)
        PressKeyUntil(keys, virtualKey, now);  // seen by the next query, held no longer
    else
        HoldPressedKey(holds, keys, virtualKey, now);
}

void FeedConsoleKeys(KeyHolds& holds, KeyStateTable& keys, KeyPresses& presses, const ConsoleKeyEvent* events,
                     size_t count, bool asyncKeysWork, uint32_t now)
{
    for (size_t i = 0; i < count; i++) {
        const ConsoleKeyEvent& event = events[i];
        const bool news = !asyncKeysWork || NewToTheState(presses, event);
        const bool upFollows =
            i + 1 < count && !events[i + 1].down && events[i + 1].virtual_key == event.virtual_key;
        if (event.down && upFollows) {
            // The loop skips this key-up, so its marks are cleared here; with event_held left
            // true, the key's next press would pass for a repeat.
            if (asyncKeysWork)
                NewToTheState(presses, events[i + 1]);
            if (news)
                PressAlone(holds, keys, event.virtual_key, asyncKeysWork, now);
            i++;
            continue;
        }
        ForgetKeyHold(holds, event.virtual_key);
        if (!event.down)
            ReleaseKey(keys, event.virtual_key);
        else if (news)
            PressKey(keys, event.virtual_key);
    }
}
