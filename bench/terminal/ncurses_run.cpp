#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include <curses.h>

#include "core/palette.h"
#include "encoder_runs.h"
#include "fail.h"
#include "platform/terminal/cp437.h"
#include "pty_sink.h"

// The terminal descriptions whose colour sequences match ours.
static const char* TerminalType(ColorMode mode)
{
    return mode == ColorModeTrue ? "xterm-direct" : "xterm-256color";
}

static int CursesColor(ColorMode mode, int attributeColor)
{
    const PaletteColor rgb = CONSOLE_PALETTE[attributeColor];
    if (mode == ColorModeTrue)
        return rgb.red << 16 | rgb.green << 8 | rgb.blue;
    return Nearest256Color(rgb);
}

// Colour pair 1 + the attribute's low byte for every attribute.
static void InitPairs(ColorMode mode)
{
    if (COLOR_PAIRS < 257)
        Fail("%s offers %d colour pairs, not the 256 of the console's attributes", TerminalType(mode), COLOR_PAIRS);
    for (int attribute = 0; attribute < 256; attribute++) {
        const int foreground = CursesColor(mode, attribute & 0xF), background = CursesColor(mode, attribute >> 4);
        if (init_extended_pair(1 + attribute, foreground, background) != OK)
            Fail("ncurses refuses colour pair %d", 1 + attribute);
    }
}

static wchar_t DecodeUtf8(const Utf8Glyph& glyph)
{
    const auto* bytes = (const unsigned char*)glyph.bytes;
    if (glyph.length == 1)
        return bytes[0];
    if (glyph.length == 2)
        return (bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
    return (bytes[0] & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
}

// Every code page 437 glyph as the one-cell wide string ncurses takes.
struct CursesGlyphs {
    wchar_t text[256][2];
};

static CursesGlyphs MakeCursesGlyphs()
{
    CursesGlyphs glyphs;
    for (int character = 0; character < 256; character++) {
        const wchar_t glyph = DecodeUtf8(CP437_GLYPHS.glyph[character]);
        if (wcwidth(glyph) != 1)
            Fail("the locale gives U+%04X a width of %d cells, not 1", (unsigned)glyph, wcwidth(glyph));
        glyphs.text[character][0] = glyph;
        glyphs.text[character][1] = L'\0';
    }
    return glyphs;
}

// The frame's cells into the window, one row at a time, as a program that
// draws through ncurses would.
static void PaintFrame(const std::vector<Cell>& frame, int32_t width, int32_t height, const CursesGlyphs& glyphs,
                       std::vector<cchar_t>& row)
{
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            const Cell cell = frame[(size_t)y * width + x];
            int pair = 1 + (cell.attribute & 0xFF);
            setcchar(&row[x], glyphs.text[cell.character], A_NORMAL, 0, &pair);
        }
        mvadd_wchnstr(y, 0, row.data(), width);
    }
}

// ncurses on the pseudo-terminal, set up to do the least: no typeahead
// checks (which would cut an update short), the cursor hidden and left
// wherever the update ends.
static SCREEN* StartCurses(const PtySink& sink, ColorMode mode, const Recording& recording, FILE** output,
                           FILE** input)
{
    // ncurses would believe these over the terminal's own size.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    *output = fdopen(dup(sink.slave), "w");
    *input = fdopen(dup(sink.slave), "r");
    if (!*output || !*input)
        Fail("cannot open the pseudo-terminal as a stream");
    SCREEN* screen = newterm(TerminalType(mode), *output, *input);
    if (!screen)
        Fail("ncurses has no terminal description %s (Debian's ncurses-term holds it)", TerminalType(mode));
    if (LINES != recording.height || COLS != recording.width)
        Fail("ncurses sees %d x %d cells, not the %d x %d of the pseudo-terminal", COLS, LINES, recording.width,
             recording.height);
    start_color();
    InitPairs(mode);
    raw();
    noecho();
    typeahead(-1);
    leaveok(stdscr, TRUE);
    curs_set(0);
    // Takes the screen over (alternate screen, cleared), as the game does
    // before its first frame. ncurses 6.4 writes out its buffer after every
    // cursor move until its screen has been left and resumed once; after
    // that it writes only when the buffer is full, the least it can.
    refresh();
    endwin();
    refresh();
    return screen;
}

EncoderRun RunNcurses(const Recording& recording, ColorMode mode)
{
    const CursesGlyphs glyphs = MakeCursesGlyphs();
    PtySink sink;
    OpenPtySink(sink, recording.width, recording.height);
    FILE *output, *input;
    SCREEN* screen = StartCurses(sink, mode, recording, &output, &input);
    std::fflush(output);
    EndFrame(sink);
    std::vector<cchar_t> row(recording.width);
    EncoderRun run;
    for (const std::vector<Cell>& frame : recording.frames) {
        const double start = ThreadCpuSeconds();
        PaintFrame(frame, recording.width, recording.height, glyphs, row);
        const double painted = ThreadCpuSeconds();
        refresh();
        std::fflush(output);
        const double refreshed = ThreadCpuSeconds();
        run.step_seconds[0].push_back(painted - start);
        run.step_seconds[1].push_back(refreshed - painted);
        EndFrame(sink);
    }
    endwin();
    delscreen(screen);
    std::fclose(output);
    std::fclose(input);
    // The first frame mark closes the setting up.
    run.bytes = ClosePtySink(sink, recording.frames.size() + 1);
    run.bytes.erase(run.bytes.begin());
    return run;
}
