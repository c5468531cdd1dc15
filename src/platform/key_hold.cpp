#include "platform/key_hold.h"

static bool IsKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT;
}

uint32_t InitialHold(int virtualKey)
{
    const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    const bool arrow = virtualKey >= KeyLeft && virtualKey <= KeyDown;
    return letter || arrow ? INITIAL_HOLD_MS : REPEAT_HOLD_MS;
}

void HoldPressedKey(KeyHolds& holds, KeyStateTable& keys, int virtualKey, uint32_t now)
{
    if (!IsKey(virtualKey))
        return;
    const bool repeat = holds.estimated[virtualKey];
    holds.until[virtualKey] = now + (repeat ? REPEAT_HOLD_MS : InitialHold(virtualKey));
    holds.estimated[virtualKey] = true;
    PressKeyUntil(keys, virtualKey, holds.until[virtualKey]);
}

void ExpireKeyHolds(KeyHolds& holds, KeyStateTable& keys, uint32_t now)
{
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        if (holds.estimated[key] && TimeReached(now, holds.until[key])) {
            holds.estimated[key] = false;
            ReleaseKey(keys, key);
        }
}

void ForgetKeyHold(KeyHolds& holds, int virtualKey)
{
    if (IsKey(virtualKey))
        holds.estimated[virtualKey] = false;
}

void ForgetKeyHolds(KeyHolds& holds)
{
    for (bool& estimated : holds.estimated)
        estimated = false;
}

uint32_t TimeToNextRelease(const KeyHolds& holds, uint32_t now)
{
    uint32_t soonest = UINT32_MAX;
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        if (holds.estimated[key]) {
            const uint32_t left = TimeReached(now, holds.until[key]) ? 0 : holds.until[key] - now;
            if (left < soonest)
                soonest = left;
        }
    return soonest;
}
