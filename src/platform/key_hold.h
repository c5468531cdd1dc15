#pragma once

#include <cstdint>

#include "platform/key_state.h"

// Without release events a held key shows only as its press and, after the
// terminal's initial repeat delay (about 500 ms), a stream of repeats every
// few tens of milliseconds. The estimate holds a key from its press over
// that delay, then only a little past each repeat, so that walking does not
// stutter and stops soon after the key is let go.
constexpr uint32_t INITIAL_HOLD_MS = 600;
constexpr uint32_t REPEAT_HOLD_MS = 150;

struct KeyHolds {
    bool estimated[VIRTUAL_KEY_COUNT];  // held now by the estimate
    uint32_t until[VIRTUAL_KEY_COUNT];
};

// How long a first press holds its key: over the repeat delay for the keys
// one walks and turns with; a short time for the others, so that a tap of
// ESC in play opens the menu without also being held when the menu looks
// (which would end the program), and a tap of SPACE throws one bomb.
uint32_t InitialHold(int virtualKey);

void HoldPressedKey(KeyHolds& holds, KeyStateTable& keys, int virtualKey, uint32_t now);
void ExpireKeyHolds(KeyHolds& holds, KeyStateTable& keys, uint32_t now);
void ForgetKeyHold(KeyHolds& holds, int virtualKey);
void ForgetKeyHolds(KeyHolds& holds);

// Milliseconds until the estimate lets go of a key; UINT32_MAX when it holds none.
uint32_t TimeToNextRelease(const KeyHolds& holds, uint32_t now);
