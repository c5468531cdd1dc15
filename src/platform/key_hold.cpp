/*
 * Estimates how long a key stays down from its press events alone. HoldPressedKey tells a first
 * press from a repeat, learns from the gap and writes the end of the hold to both KeyHolds and the
 * key table. ExpireKeyHolds later releases the keys whose end has come, and TimeToNextRelease
 * tells how long that will take. Forgetting a hold drops the estimate only; the table's held flag
 * is left alone.
 */
#include "platform/key_hold.h"

#include <algorithm>

static bool IsKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT;
}

uint32_t InitialHold(const KeyHolds& holds, int virtualKey)
{
    const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    const bool arrow = virtualKey >= KeyLeft && virtualKey <= KeyDown;
    // With no delay learned this is max(700, 0 + 50) = 700; after a delay of 660 it is 710.
    return letter || arrow ? std::max(INITIAL_HOLD_MS, holds.repeatDelay + HOLD_MARGIN_MS) : TAP_HOLD_MS;
}

uint32_t RepeatHold(const KeyHolds& holds)
{
    return std::max(REPEAT_HOLD_MS, holds.repeatInterval + HOLD_MARGIN_MS);
}

static void Learn(uint32_t& longest, uint32_t seen, uint32_t most)
{
    // A longer gap is dropped whole, not clamped, so one pause cannot stretch later holds.
    if (seen <= most)
        longest = std::max(longest, seen);
}

void HoldPressedKey(KeyHolds& holds, KeyStateTable& keys, int virtualKey, uint32_t now)
{
    if (!IsKey(virtualKey))
        return;
    const bool late = holds.lapsed[virtualKey] && now - holds.until[virtualKey] <= LATE_REPEAT_MS;
    const bool repeat = holds.estimated[virtualKey] || late;
    if (repeat) {
        // Needs the previous event's last and repeating, so both are overwritten only afterwards.
        const uint32_t since = now - holds.last[virtualKey];
        if (holds.repeating[virtualKey])
            Learn(holds.repeatInterval, since, MAX_REPEAT_INTERVAL_MS);
        else
            Learn(holds.repeatDelay, since, MAX_REPEAT_DELAY_MS);
    }
    holds.repeating[virtualKey] = repeat;
    holds.lapsed[virtualKey] = false;
    holds.last[virtualKey] = now;
    // Comes after the learning, so a new gap counts at once. A first press of W at 1000 holds
    // until 1700; a repeat at 1660 teaches a delay of 660 and moves the end to 1660 + 150 = 1810.
    holds.until[virtualKey] = now + (repeat ? RepeatHold(holds) : InitialHold(holds, virtualKey));
    holds.estimated[virtualKey] = true;
    PressKeyUntil(keys, virtualKey, holds.until[virtualKey]);
}

void ExpireKeyHolds(KeyHolds& holds, KeyStateTable& keys, uint32_t now)
{
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        if (holds.estimated[key] && TimeReached(now, holds.until[key])) {
            holds.estimated[key] = false;
            holds.lapsed[key] = true;
            ReleaseKey(keys, key);
        }
}

void ForgetKeyHold(KeyHolds& holds, int virtualKey)
{
    if (IsKey(virtualKey))
        holds.estimated[virtualKey] = holds.lapsed[virtualKey] = false;
}

void ForgetKeyHolds(KeyHolds& holds)
{
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        ForgetKeyHold(holds, key);
}

uint32_t TimeToNextRelease(const KeyHolds& holds, uint32_t now)
{
    uint32_t soonest = UINT32_MAX;
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        if (holds.estimated[key]) {
            // An overdue key gives 0; the bare unsigned difference would wrap to a huge wait.
            const uint32_t left = TimeReached(now, holds.until[key]) ? 0 : holds.until[key] - now;
            if (left < soonest)
                soonest = left;
        }
    return soonest;
}
