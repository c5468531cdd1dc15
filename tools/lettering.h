#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// Debian's fonts-dejavu-core: even, heavy strokes survive being drawn a
// few pixels per console cell.
constexpr const char* TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// How much of each pixel the letters cover, 0 .. 1.
struct Coverage {
    int width = 0, height = 0;
    std::vector<float> alpha;
};

// One line of text set in the font with letters `capHeight` pixels tall;
// false (with the reason in `error`) when the font cannot be used.
bool SetText(const char* fontPath, const char* text, int capHeight, Coverage& out, std::string& error);

// The text narrowed (or widened) to `width` pixels, averaging what it covers.
Coverage FitWidth(const Coverage& text, int width);

struct LetterStyle {
    Rgb top, bottom;   // fill, from the letters' top to their baseline
    Rgb outline;
    int outline_width;
};

// Draws the text with its left top corner at (x, y): a soft shadow, the
// outline, then the fill.
void DrawLettering(Canvas& canvas, const Coverage& text, int x, int y, const LetterStyle& style);
