#pragma once

#include <cstdint>

// A code page 437 character as the UTF-8 bytes of its glyph; the control
// codes 0..31 are shown as the glyphs the console gives them.
struct Utf8Glyph {
    uint8_t length;
    char bytes[3];
};

struct Cp437GlyphTable {
    Utf8Glyph glyph[256];
};

extern const Cp437GlyphTable CP437_GLYPHS;
