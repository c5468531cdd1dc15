/*
 * Interprets terminal output byte by byte and keeps the grid of cells, the cursor, the current
 * colours and a list of faults, so that a test can compare the grid with the cells a frame should
 * show. Replay splits the bytes into control sequences, line controls and glyphs; sequences move
 * the cursor, erase or select colours, and glyphs are stored with the colours then in force.
 * Colour parameters are mapped back to console palette indices, which makes the colour modes
 * comparable. The screen state lives in the ReplayTerminal, so successive calls continue from one
 * another.
 */
#include "terminal_replay.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/terminal/cp437.h"

ReplayTerminal MakeReplayTerminal(int32_t columns, int32_t rows, ColorMode mode)
{
    ReplayTerminal t;
    t.columns = columns;
    t.rows = rows;
    t.mode = mode;
    // Cells start as spaces in the default colours, -1. ExpectedCell yields colours 0 to 15 only,
    // so a cell never painted cannot pass for a painted one.
    t.cells.resize((size_t)columns * (size_t)rows);
    return t;
}

static void Fault(ReplayTerminal& t, const std::string& what)
{
    // Replaying goes on after a fault, so one run can collect several. Row and column count from
    // 0, unlike the parameters of a cursor move.
    t.faults.push_back(what + " at row " + std::to_string(t.row) + " column " + std::to_string(t.column));
}

static uint32_t DecodeUtf8(const std::string& s, size_t& i)
{
    const uint8_t lead = (uint8_t)s[i++];
    int more = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The lead byte gives its low 4 bits in a three-byte form, 5 in a two-byte one; each later
    // byte adds 6. E2 96 88 becomes 2, 0x96, then 0x2588.
    uint32_t c = more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
    while (more-- > 0 && i < s.size())
        c = c << 6 | ((uint8_t)s[i++] & 0x3F);
    return c;
}

ReplayCell ExpectedCell(Cell cell)
{
    const Utf8Glyph& glyph = CP437_GLYPHS.glyph[cell.character];
    const std::string bytes(glyph.bytes, glyph.length);
    size_t i = 0;
    // Attribute 0x1E splits into foreground 14 and background 1.
    return {DecodeUtf8(bytes, i), cell.attribute & 0xF, cell.attribute >> 4 & 0xF};
}

static int PaletteIndexOfRgb(int red, int green, int blue)
{
    for (int i = 0; i < 16; i++)
        if (CONSOLE_PALETTE[i].red == red && CONSOLE_PALETTE[i].green == green && CONSOLE_PALETTE[i].blue == blue)
            return i;
    // Not -1, which stands for the default colour: a colour outside the palette has to stay
    // distinct from a reset.
    return -2;
}

static int PaletteIndexOf256(int index)
{
    static const std::vector<int> nearest = [] {
        std::vector<int> n;
        for (const PaletteColor& color : CONSOLE_PALETTE)
            n.push_back(Nearest256Color(color));
        return n;
    }();
    const auto found = std::find(nearest.begin(), nearest.end(), index);
    return found == nearest.end() ? -2 : (int)(found - nearest.begin());
}

// ANSI numbers red 1, green 2, blue 4; the console blue 1, green 2, red 4.
static int PaletteIndexOfAnsi(int ansi, bool bright)
{
    // ANSI 3, red and green, becomes 4 | 2 = 6; ANSI 4, blue, becomes 1.
    return (ansi & 1) << 2 | (ansi & 2) | (ansi & 4) >> 2 | (bright ? 8 : 0);
}

static void SelectGraphics(ReplayTerminal& t, const std::vector<int>& p)
{
    for (size_t i = 0; i < p.size(); i++) {
        const int n = p[i];
        int* target = nullptr;
        if (n == 0) {
            t.foreground = t.background = -1;
        } else if (n == 38 || n == 48) {
            target = n == 38 ? &t.foreground : &t.background;
            if (i + 4 < p.size() && p[i + 1] == 2 && t.mode == ColorModeTrue) {
                *target = PaletteIndexOfRgb(p[i + 2], p[i + 3], p[i + 4]);
                // Skips the four parameters just used; the loop's own step then passes the 38 or
                // 48.
                i += 4;
            } else if (i + 2 < p.size() && p[i + 1] == 5 && t.mode == ColorMode256) {
                *target = PaletteIndexOf256(p[i + 2]);
                i += 2;
            } else {
                Fault(t, "colour form not of this mode");
                // The length of an unknown form can't be told, so the parameters after it would be
                // misread as codes of their own.
                return;
            }
            if (*target < 0)
                Fault(t, "colour outside the palette");
        } else if (t.mode == ColorMode16 && n >= 30 && n <= 37) {
            t.foreground = PaletteIndexOfAnsi(n - 30, false);
        } else if (t.mode == ColorMode16 && n >= 90 && n <= 97) {
            t.foreground = PaletteIndexOfAnsi(n - 90, true);
        } else if (t.mode == ColorMode16 && n >= 40 && n <= 47) {
            t.background = PaletteIndexOfAnsi(n - 40, false);
        } else if (t.mode == ColorMode16 && n >= 100 && n <= 107) {
            t.background = PaletteIndexOfAnsi(n - 100, true);
        } else {
            Fault(t, "unexpected SGR " + std::to_string(n));
        }
    }
}

static int Param(const std::vector<int>& p, size_t i, int fallback)
{
    // A parameter of 0 counts as one left out, so both "H" and "0;0H" go to the top left.
    return i < p.size() && p[i] > 0 ? p[i] : fallback;
}

static void MoveTo(ReplayTerminal& t, int32_t row, int32_t column)
{
    if (row < 0 || row >= t.rows || column < 0 || column >= t.columns)
        Fault(t, "move outside the screen");
    // The cursor is clamped even after a fault, because Print indexes the grid with it unchecked.
    t.row = std::max(0, std::min(row, t.rows - 1));
    t.column = std::max(0, std::min(column, t.columns - 1));
    t.wrap_pending = false;
}

static void ControlSequence(ReplayTerminal& t, char marker, const std::vector<int>& p, char final)
{
    if (marker == '?' && p.size() == 1 && p[0] == 2026 && (final == 'h' || final == 'l')) {
        t.update_depth += final == 'h' ? 1 : -1;
        if (t.update_depth < 0 || t.update_depth > 1)
            Fault(t, "unbalanced synchronized update");
        return;
    }
    if (marker != 0) {
        Fault(t, std::string("unexpected private sequence ") + final);
        return;
    }
    switch (final) {
    case 'H':
        MoveTo(t, Param(p, 0, 1) - 1, Param(p, 1, 1) - 1);
        break;
    case 'C':
        // The cursor still stands on the last column here, so MoveTo adds a second fault for
        // leaving the screen.
        if (t.wrap_pending)
            Fault(t, "relative move from a pending wrap");
        MoveTo(t, t.row, t.column + Param(p, 0, 1));
        break;
    case 'B':
        MoveTo(t, t.row + Param(p, 0, 1), t.column);
        break;
    case 'm':
        SelectGraphics(t, p.empty() ? std::vector<int>{0} : p);
        break;
    case 'J':
        if (Param(p, 0, 0) != 2)
            Fault(t, "partial erase");
        // Erasing paints with the current colours, so those selected before the erase decide what
        // the blank cells hold. The cursor stays put.
        for (ReplayCell& cell : t.cells)
            cell = {' ', t.foreground, t.background};
        break;
    default:
        Fault(t, std::string("unexpected sequence ") + final);
    }
}

static void Print(ReplayTerminal& t, uint32_t glyph)
{
    // The wrap happens only when another glyph arrives. Filling the bottom right cell is therefore
    // no fault, as long as a move or carriage return comes next.
    if (t.wrap_pending) {
        Fault(t, "wrote past the right edge");
        t.wrap_pending = false;
        t.column = 0;
        if (++t.row == t.rows) {
            Fault(t, "scrolled");
            // The grid does not shift on a scroll; the glyph lands on the last row.
            t.row = t.rows - 1;
        }
    }
    t.cells[(size_t)t.row * (size_t)t.columns + (size_t)t.column] = {glyph, t.foreground, t.background};
    if (t.column + 1 == t.columns)
        t.wrap_pending = true;
    else
        t.column++;
}

void Replay(ReplayTerminal& t, const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            char marker = 0;
            if (i < bytes.size() && (bytes[i] == '?' || bytes[i] == '<' || bytes[i] == '>'))
                marker = bytes[i++];
            std::vector<int> params;
            std::string number;
            while (i < bytes.size() && (std::isdigit((unsigned char)bytes[i]) || bytes[i] == ';')) {
                if (bytes[i] == ';') {
                    params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
                    number.clear();
                } else {
                    number += bytes[i];
                }
                i++;
            }
            // Ends the last parameter, which no semicolon follows. "5;10H" gives {5, 10}, "5;H"
            // gives {5, 0}, and a bare "H" leaves the list empty.
            if (!number.empty() || !params.empty())
                params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            // No partial sequence is kept between calls, so each call needs whole sequences.
            if (i == bytes.size()) {
                Fault(t, "sequence cut off");
                return;
            }
            ControlSequence(t, marker, params, bytes[i++]);
        } else if (c == '\r') {
            t.column = 0;
            t.wrap_pending = false;
            i++;
        } else if (c == '\n') {
            if (++t.row == t.rows) {
                Fault(t, "scrolled");
                t.row = t.rows - 1;
            }
            i++;
        } else if ((uint8_t)c < 0x20 || c == 0x7F) {
            Fault(t, "unexpected control byte " + std::to_string((int)(uint8_t)c));
            i++;
        } else {
            // DecodeUtf8 advances i past the glyph's bytes.
            Print(t, DecodeUtf8(bytes, i));
        }
    }
}
