#pragma once

#include <cstdint>

// Code page 437's shade blocks and the share of the cell their foreground
// covers: the colour table mixes by these shares, the glyph set draws them.
struct Shade {
    uint8_t character;
    float coverage;
};
constexpr Shade SHADES[] = {{0xB0, 0.25f}, {0xB1, 0.5f}, {0xB2, 0.75f}};
