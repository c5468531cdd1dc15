#pragma once

#include <cstdint>

#include "platform/key_state.h"

// Without release events a held key shows only as its press and, after the
// terminal's initial repeat delay, a stream of repeats. The estimate holds
// a key from its press over that delay, then only a little past each
// repeat, so that walking does not stutter and stops soon after the key is
// let go. It learns the delay and the interval from the repeats it sees,
// as X's delay (660 ms) and bunched repeats exceed what was guessed.
constexpr uint32_t INITIAL_HOLD_MS = 700;
constexpr uint32_t REPEAT_HOLD_MS = 150;
// A tap of a key one does not walk or turn with.
constexpr uint32_t TAP_HOLD_MS = 150;
// Added to the longest delay and to the high percentile of intervals seen.
constexpr uint32_t HOLD_MARGIN_MS = 50;
// A repeat holds no longer, so that a key let go stops within a quarter second.
constexpr uint32_t LONGEST_REPEAT_HOLD_MS = 250;
// The intervals learned from: the recent ones, of which the highest tenth,
// a terminal's rare long gaps, is left out.
constexpr uint32_t REPEAT_INTERVAL_SAMPLES = 20;
// A press this soon after an estimate ran out is the repeat it waited for.
constexpr uint32_t LATE_REPEAT_MS = 100;
// Longer gaps are a key pressed again, not repeats.
constexpr uint32_t MAX_REPEAT_DELAY_MS = 1200;
constexpr uint32_t MAX_REPEAT_INTERVAL_MS = 300;
constexpr uint32_t LONGEST_HOLD_MS = MAX_REPEAT_DELAY_MS + HOLD_MARGIN_MS;

struct KeyHolds {
    bool estimated[VIRTUAL_KEY_COUNT];  // held now by the estimate
    bool lapsed[VIRTUAL_KEY_COUNT];     // the estimate ran out, no release ended it
    bool repeating[VIRTUAL_KEY_COUNT];  // its last event was a repeat
    uint32_t until[VIRTUAL_KEY_COUNT];
    uint32_t last[VIRTUAL_KEY_COUNT];  // its last press or repeat
    // The longest from a press to its first repeat, 0 before it showed any.
    uint32_t repeat_delay;
    // The recent intervals between repeats, oldest overwritten first.
    uint32_t repeat_intervals[REPEAT_INTERVAL_SAMPLES];
    uint32_t repeat_interval_count;  // all ever seen
};

// How long a first press holds its key: over the repeat delay for the keys
// one walks and turns with; a short time for the others, so that a tap of
// ESC in play opens the menu without also being held when the menu looks
// (which would end the program), and a tap of SPACE throws one bomb.
uint32_t InitialHold(const KeyHolds& holds, int virtualKey);
uint32_t RepeatHold(const KeyHolds& holds);

void HoldPressedKey(KeyHolds& holds, KeyStateTable& keys, int virtualKey, uint32_t now);
void ExpireKeyHolds(KeyHolds& holds, KeyStateTable& keys, uint32_t now);
void ForgetKeyHold(KeyHolds& holds, int virtualKey);
void ForgetKeyHolds(KeyHolds& holds);

// Milliseconds until the estimate lets go of a key; UINT32_MAX when it holds none.
uint32_t TimeToNextRelease(const KeyHolds& holds, uint32_t now);
