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
    if (presses.eventAhead[virtualKey])
        presses.eventAhead[virtualKey] = false;
    else
        presses.stateAhead[virtualKey]++;
}

void ForgetPresses(KeyPresses& presses)
{
    std::lock_guard<std::mutex> hold(presses.lock);
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++) {
        presses.stateAhead[key] = 0;
        presses.eventAhead[key] = false;
        presses.eventHeld[key] = false;
    }
}

// Whether a key event is news to a game that polls the keyboard's state:
// a key-down that no shown press took, and no repeat; every key-up.
static bool NewToTheState(KeyPresses& presses, const ConsoleKeyEvent& event)
{
    const int key = event.virtualKey;
    if (!InTable(key))
        return true;
    std::lock_guard<std::mutex> hold(presses.lock);
    if (!event.down) {
        // Released before the state showed it: a tap between two looks.
        presses.eventAhead[key] = false;
        presses.eventHeld[key] = false;
        return true;
    }
    if (presses.eventHeld[key])
        return false;
    presses.eventHeld[key] = true;
    if (presses.stateAhead[key] > 0) {
        presses.stateAhead[key]--;
        return false;
    }
    presses.eventAhead[key] = true;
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
            i + 1 < count && !events[i + 1].down && events[i + 1].virtualKey == event.virtualKey;
        if (event.down && upFollows) {
            if (asyncKeysWork)
                NewToTheState(presses, events[i + 1]);
            if (news)
                PressAlone(holds, keys, event.virtualKey, asyncKeysWork, now);
            i++;
            continue;
        }
        ForgetKeyHold(holds, event.virtualKey);
        if (!event.down)
            ReleaseKey(keys, event.virtualKey);
        else if (news)
            PressKey(keys, event.virtualKey);
    }
}
