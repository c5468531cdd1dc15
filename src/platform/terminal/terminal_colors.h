#pragma once

#include <cstdint>

#include "core/palette.h"

// How the 16 attribute colours reach the terminal: as their exact RGB
// values, as the nearest entry of the 256-colour cube and grey ramp, or as
// the terminal's own 16 colours (whatever its theme makes of them).
enum ColorMode { ColorModeTrue, ColorMode256, ColorMode16 };

// The override (MURKMOOR_COLORS: "truecolor", "256" or "16") wins; otherwise
// COLORTERM and TERM decide. Any argument may be null.
ColorMode ChooseColorMode(const char* override, const char* colorTerm, const char* term);

// The index among the terminal's fixed colours 16..255 nearest to a colour.
int Nearest256Color(PaletteColor color);

// SGR parameters ("38;2;0;0;128") that select an attribute colour.
struct ColorParams {
    uint8_t length;
    char text[19];
};

struct ColorParamTable {
    ColorParams foreground[16];
    ColorParams background[16];
};

ColorParamTable BuildColorParams(ColorMode mode);
