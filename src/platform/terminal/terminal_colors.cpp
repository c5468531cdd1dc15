/*
 * Settles how many colours the terminal is sent and turns the 16 console colours into ready-made
 * escape parameters. The mode picked from the three strings goes to BuildColorParams, which
 * formats each colour once as foreground and once as background, so that the table it returns
 * needs no more formatting or searching. Nothing is kept between calls.
 */
#include "platform/terminal/terminal_colors.h"

#include <cstdio>
#include <cstring>

// A null text matches no word, so an unset variable falls through to the next test.
static bool Equals(const char* text, const char* word)
{
    return text && std::strcmp(text, word) == 0;
}

static bool StartsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

static bool EndsWith(const char* text, const char* suffix)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    // The length test comes first, or the pointer would start before a text shorter than the
    // suffix.
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

// An override that matches none of the known words is ignored, and the terminal's own variables
// decide.
ColorMode ChooseColorMode(const char* override, const char* colorTerm, const char* term)
{
    if (Equals(override, "truecolor") || Equals(override, "24bit"))
        return ColorModeTrue;
    if (Equals(override, "256"))
        return ColorMode256;
    if (Equals(override, "16"))
        return ColorMode16;
    if (Equals(colorTerm, "truecolor") || Equals(colorTerm, "24bit") || EndsWith(term, "-direct"))
        return ColorModeTrue;
    // Terminals whose TERM admits to no more than the basic colours; every
    // other terminal of today has the 256-colour palette.
    if (Equals(term, "linux") || Equals(term, "dumb") || StartsWith(term, "vt") || StartsWith(term, "ansi") ||
        StartsWith(term, "cons"))
        return ColorMode16;
    return ColorMode256;
}

// The RGB value of a fixed colour: a 6 x 6 x 6 cube from 16, a grey ramp from 232.
static PaletteColor Fixed256Color(int index)
{
    static constexpr uint8_t CUBE_LEVEL[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const uint8_t grey = (uint8_t)(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    // Index 110 gives cube 94, so levels 2, 3 and 4: the colour 135, 175, 215.
    const int cube = index - 16;
    return {CUBE_LEVEL[cube / 36], CUBE_LEVEL[cube / 6 % 6], CUBE_LEVEL[cube % 6]};
}

static int DistanceSquared(PaletteColor a, PaletteColor b)
{
    const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

int Nearest256Color(PaletteColor color)
{
    // The search skips 0 to 15, which themes may change. On a tie the lower index stays. A red of
    // 128, 0, 0 finds 88, which is 135, 0, 0.
    int best = 16;
    for (int index = 17; index < 256; index++)
        if (DistanceSquared(Fixed256Color(index), color) < DistanceSquared(Fixed256Color(best), color))
            best = index;
    return best;
}

// The console counts blue as bit 0 and red as bit 2; ANSI the other way round.
static int AnsiColor(int attributeColor)
{
    // Bits 0 and 2 change places and green stays: 1 becomes 4, and 6 becomes 3.
    return (attributeColor & 2) | (attributeColor & 1) << 2 | (attributeColor & 4) >> 2;
}

// The colour must be 0 to 15. In the 16-colour mode bit 3 picks the bright range: 12 as background
// is 90 + 10 + 1 = 101.
static ColorParams FormatParams(ColorMode mode, int color, bool background)
{
    const PaletteColor rgb = CONSOLE_PALETTE[color];
    ColorParams params{};
    int length;
    if (mode == ColorModeTrue)
        length = std::snprintf(params.text, sizeof params.text, "%d;2;%d;%d;%d", background ? 48 : 38, rgb.red,
                               rgb.green, rgb.blue);
    else if (mode == ColorMode256)
        length = std::snprintf(params.text, sizeof params.text, "%d;5;%d", background ? 48 : 38,
                               Nearest256Color(rgb));
    else
        length = std::snprintf(params.text, sizeof params.text, "%d",
                               (color & 8 ? 90 : 30) + (background ? 10 : 0) + AnsiColor(color & 7));
    // The longest text, such as 48;2;255;255;255, has 16 characters, so nothing is cut and the
    // length is exact.
    params.length = (uint8_t)length;
    return params;
}

ColorParamTable BuildColorParams(ColorMode mode)
{
    ColorParamTable table;
    for (int color = 0; color < 16; color++) {
        table.foreground[color] = FormatParams(mode, color, false);
        table.background[color] = FormatParams(mode, color, true);
    }
    return table;
}
