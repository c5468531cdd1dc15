/*
 * Estimates when a key was let go from its presses and repeats alone. HoldPressedKey sorts each
 * event into first press or repeat, learns from the gap and sets a new deadline; ExpireKeyHolds
 * releases keys whose deadline has come. Expiry marks a key as lapsed rather than forgetting it,
 * so that a slightly late repeat can still continue the hold.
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
    // With no delay learned the hold is 700; a learned delay of 660 makes it 710.
    return letter || arrow ? std::max(INITIAL_HOLD_MS, holds.repeat_delay + HOLD_MARGIN_MS) : TAP_HOLD_MS;
}

// The interval nine in ten recent ones do not exceed; the longest while
// there are fewer than ten.
static uint32_t HighRepeatInterval(const KeyHolds& holds)
{
    const uint32_t count = std::min(holds.repeat_interval_count, REPEAT_INTERVAL_SAMPLES);
    if (count == 0)
        return 0;
    uint32_t sorted[REPEAT_INTERVAL_SAMPLES];
    std::copy(holds.repeat_intervals, holds.repeat_intervals + count, sorted);
    // With 20 samples the rank is 18, the second longest. The lower bound of the two keeps it
    // inside small counts.
    const uint32_t rank = std::min(count * 9 / 10, count - 1);
    std::nth_element(sorted, sorted + rank, sorted + count);
    return sorted[rank];
}

uint32_t RepeatHold(const KeyHolds& holds)
{
    // An interval of 30 gives 80, raised to 150; 120 gives 170; 280 gives 330, cut to 250.
    return std::clamp(HighRepeatInterval(holds) + HOLD_MARGIN_MS, REPEAT_HOLD_MS, LONGEST_REPEAT_HOLD_MS);
}

static void LearnInterval(KeyHolds& holds, uint32_t seen)
{
    if (seen > MAX_REPEAT_INTERVAL_MS)
        return;
    holds.repeat_intervals[holds.repeat_interval_count % REPEAT_INTERVAL_SAMPLES] = seen;
    holds.repeat_interval_count++;
}

static void LearnDelay(KeyHolds& holds, uint32_t seen)
{
    if (seen <= MAX_REPEAT_DELAY_MS)
        holds.repeat_delay = std::max(holds.repeat_delay, seen);
}

void HoldPressedKey(KeyHolds& holds, KeyStateTable& keys, int virtualKey, uint32_t now)
{
    if (!IsKey(virtualKey))
        return;
    // For a hold that ended at 1000, an event at 1080 is a late repeat and one at 1101 a new
    // press.
    const bool late = holds.lapsed[virtualKey] && now - holds.until[virtualKey] <= LATE_REPEAT_MS;
    const bool repeat = holds.estimated[virtualKey] || late;
    if (repeat) {
        // Taken before last and repeating are overwritten below: the gap after a first press
        // teaches the delay, later gaps the interval.
        const uint32_t since = now - holds.last[virtualKey];
        if (holds.repeating[virtualKey])
            LearnInterval(holds, since);
        else
            LearnDelay(holds, since);
    }
    holds.repeating[virtualKey] = repeat;
    holds.lapsed[virtualKey] = false;
    holds.last[virtualKey] = now;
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
    // Clearing lapsed too makes the next event a first press, however soon it comes.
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
            // A deadline already passed gives 0, as the unsigned subtraction would wrap to a huge
            // wait.
            const uint32_t left = TimeReached(now, holds.until[key]) ? 0 : holds.until[key] - now;
            if (left < soonest)
                soonest = left;
        }
    return soonest;
}
