#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The web page's character cells: 8 x 16 pixels, as a console font's.
constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;
constexpr int GLYPH_COUNT = 256;

// For each character code, row by row, how much of each pixel the
// foreground covers, 0 .. 255: the printable ASCII letters of the HUD and
// the menu from DejaVu Sans Mono, the shade blocks as ordered dithers of
// their coverage; every other code is blank.
struct GlyphSet {
    std::vector<uint8_t> coverage;  // GLYPH_COUNT * GLYPH_HEIGHT * GLYPH_WIDTH
};

// False (with the reason in `error`) when the font cannot be used.
bool MakeGlyphSet(GlyphSet& glyphs, std::string& error);
bool WriteGlyphSet(const GlyphSet& glyphs, const std::string& path);
