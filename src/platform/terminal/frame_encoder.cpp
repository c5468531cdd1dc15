#include "platform/terminal/frame_encoder.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

// Where the cursor stands and which colours are in effect.
struct Pen {
    int32_t row, column;  // -1: unknown
    int foreground, background;
};

struct Encoder {
    std::string& out;
    const ColorParamTable& colors;
    Pen pen;
};

static const char* const BEGIN_UPDATE = "\x1b[?2026h";
static const char* const END_UPDATE = "\x1b[?2026l";
static const char* const CLEAR_SCREEN = "\x1b[0m\x1b[2J";

static int Foreground(Cell cell) { return cell.attribute & 0xF; }
static int Background(Cell cell) { return cell.attribute >> 4 & 0xF; }

static bool LooksSame(Cell a, Cell b)
{
    return a.character == b.character && ((a.attribute ^ b.attribute) & 0xFF) == 0;
}

static int Digits(int32_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        digits++;
    }
    return digits;
}

static void AppendNumber(std::string& out, int32_t n)
{
    char digits[12];
    int length = 0;
    do {
        digits[length++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0)
        out += digits[--length];
}

static size_t ColorChangeCost(const Encoder& e, int foreground, int background)
{
    const bool newForeground = foreground != e.pen.foreground, newBackground = background != e.pen.background;
    if (newForeground && newBackground)
        return 4 + e.colors.foreground[foreground].length + e.colors.background[background].length;
    if (newForeground)
        return 3 + e.colors.foreground[foreground].length;
    if (newBackground)
        return 3 + e.colors.background[background].length;
    return 0;
}

static void ChangeColor(Encoder& e, int foreground, int background)
{
    const bool newForeground = foreground != e.pen.foreground, newBackground = background != e.pen.background;
    if (!newForeground && !newBackground)
        return;
    e.out += "\x1b[";
    if (newForeground)
        e.out.append(e.colors.foreground[foreground].text, e.colors.foreground[foreground].length);
    if (newForeground && newBackground)
        e.out += ';';
    if (newBackground)
        e.out.append(e.colors.background[background].text, e.colors.background[background].length);
    e.out += 'm';
    e.pen.foreground = foreground;
    e.pen.background = background;
}

static void WriteCell(Encoder& e, Cell cell)
{
    ChangeColor(e, Foreground(cell), Background(cell));
    const Utf8Glyph& glyph = Cp437Glyphs.glyph[cell.character];
    e.out.append(glyph.bytes, glyph.length);
    // One past the terminal's last column stands for its pending wrap: no
    // cell lies to the right of it, so only a return or an absolute move
    // leaves it.
    e.pen.column++;
}

// The ways to reach a cell: an absolute move, a move right on the same row,
// or a carriage return (with a line feed to the next row) and a move right.
enum MoveKind { MoveAbsolute, MoveRight, MoveReturn, MoveNextLine };

struct Move {
    MoveKind kind;
    size_t cost;
};

static size_t RightCost(int32_t n)
{
    return n == 0 ? 0 : n == 1 ? 3 : 3 + Digits(n);
}

static Move CheapestMove(const Pen& pen, int32_t row, int32_t column)
{
    Move best = {MoveAbsolute, row == 0 && column == 0 ? 3u
                               : column == 0          ? 3u + Digits(row + 1)
                                                      : 4u + Digits(row + 1) + Digits(column + 1)};
    const auto consider = [&](MoveKind kind, size_t cost) {
        if (cost < best.cost)
            best = {kind, cost};
    };
    if (pen.row == row && pen.column >= 0 && pen.column <= column)
        consider(MoveRight, RightCost(column - pen.column));
    if (pen.row == row)
        consider(MoveReturn, 1 + RightCost(column));
    if (pen.row >= 0 && pen.row + 1 == row)
        consider(MoveNextLine, 2 + RightCost(column));
    return best;
}

static void MoveRightBy(Encoder& e, int32_t n)
{
    if (n == 0)
        return;
    e.out += "\x1b[";
    if (n > 1)
        AppendNumber(e.out, n);
    e.out += 'C';
}

static void MoveCursor(Encoder& e, Move move, int32_t row, int32_t column)
{
    switch (move.kind) {
    case MoveAbsolute:
        e.out += "\x1b[";
        if (row > 0 || column > 0)
            AppendNumber(e.out, row + 1);
        if (column > 0) {
            e.out += ';';
            AppendNumber(e.out, column + 1);
        }
        e.out += 'H';
        break;
    case MoveRight:
        MoveRightBy(e, column - e.pen.column);
        break;
    case MoveReturn:
        e.out += '\r';
        MoveRightBy(e, column);
        break;
    case MoveNextLine:
        e.out += "\r\n";
        MoveRightBy(e, column);
        break;
    }
    e.pen.row = row;
    e.pen.column = column;
}

// The bytes of rewriting the unchanged cells from the cursor up to the
// target and of the target's colour change, or more than the limit.
static size_t RewriteCost(const Encoder& e, const Cell* rowCells, int32_t target, size_t limit)
{
    Encoder probe = e;
    size_t cost = 0;
    for (int32_t column = e.pen.column; column < target && cost <= limit; column++) {
        const Cell cell = rowCells[column];
        cost += ColorChangeCost(probe, Foreground(cell), Background(cell)) +
                Cp437Glyphs.glyph[cell.character].length;
        probe.pen.foreground = Foreground(cell);
        probe.pen.background = Background(cell);
    }
    return cost + ColorChangeCost(probe, Foreground(rowCells[target]), Background(rowCells[target]));
}

// Reaches a changed cell by a cursor move, or by writing the few unchanged
// cells before it again where that takes fewer bytes.
static void Reach(Encoder& e, const Cell* rowCells, int32_t row, int32_t column)
{
    if (e.pen.row == row && e.pen.column == column)
        return;
    const Move move = CheapestMove(e.pen, row, column);
    if (move.kind == MoveRight) {
        const Cell target = rowCells[column];
        const size_t moveCost = move.cost + ColorChangeCost(e, Foreground(target), Background(target));
        if (RewriteCost(e, rowCells, column, moveCost) <= moveCost) {
            for (int32_t c = e.pen.column; c < column; c++)
                WriteCell(e, rowCells[c]);
            return;
        }
    }
    MoveCursor(e, move, row, column);
}

// Writes the cells that differ from the shown ones (all of them when
// nothing is shown) and makes them the shown ones.
static void EncodeCells(Encoder& e, const Cell* cells, int32_t width, Cell* shown, int32_t visibleWidth,
                        int32_t visibleHeight)
{
    for (int32_t row = 0; row < visibleHeight; row++) {
        const Cell* rowCells = cells + (size_t)row * (size_t)width;
        Cell* shownRow = shown ? shown + (size_t)row * (size_t)visibleWidth : nullptr;
        for (int32_t column = 0; column < visibleWidth; column++) {
            if (shownRow && LooksSame(rowCells[column], shownRow[column]))
                continue;
            Reach(e, rowCells, row, column);
            WriteCell(e, rowCells[column]);
            if (shownRow)
                shownRow[column] = rowCells[column];
        }
    }
}

static Pen EncodeWhole(std::string& out, const ColorParamTable& colors, const TerminalScreen& screen,
                       const Cell* cells, int32_t width)
{
    out += CLEAR_SCREEN;
    Encoder e = {out, colors, {-1, -1, -1, -1}};
    EncodeCells(e, cells, width, nullptr, screen.width, screen.height);
    return e.pen;
}

void ResetTerminalScreen(TerminalScreen& screen, int32_t columns, int32_t rows)
{
    screen = TerminalScreen();
    screen.columns = columns;
    screen.rows = rows;
}

static void RememberWhole(TerminalScreen& screen, const Cell* cells, int32_t width)
{
    screen.cells.resize((size_t)screen.width * (size_t)screen.height);
    for (int32_t row = 0; row < screen.height; row++)
        std::copy_n(cells + (size_t)row * (size_t)width, screen.width,
                    screen.cells.begin() + (size_t)row * (size_t)screen.width);
}

static void SetPen(TerminalScreen& screen, const Pen& pen)
{
    screen.cursorRow = pen.row;
    screen.cursorColumn = pen.column;
    screen.foreground = pen.foreground;
    screen.background = pen.background;
}

void EncodeFrame(TerminalScreen& screen, const ColorParamTable& colors, const Cell* cells, int32_t width,
                 int32_t height, std::string& out)
{
    out.clear();
    out += BEGIN_UPDATE;
    const size_t begin = out.size();
    const int32_t visibleWidth = std::min(width, screen.columns), visibleHeight = std::min(height, screen.rows);
    const bool known = !screen.cells.empty() && screen.width == visibleWidth && screen.height == visibleHeight;
    screen.width = visibleWidth;
    screen.height = visibleHeight;
    if (!known) {
        SetPen(screen, EncodeWhole(out, colors, screen, cells, width));
        RememberWhole(screen, cells, width);
    } else {
        Encoder e = {out, colors, {screen.cursorRow, screen.cursorColumn, screen.foreground, screen.background}};
        EncodeCells(e, cells, width, screen.cells.data(), visibleWidth, visibleHeight);
        SetPen(screen, e.pen);
        // A whole redraw writes at least a byte a cell; only a frame past
        // that can be shorter redrawn whole.
        if (out.size() - begin > screen.cells.size()) {
            thread_local std::string whole;
            whole = BEGIN_UPDATE;
            const Pen pen = EncodeWhole(whole, colors, screen, cells, width);
            if (whole.size() < out.size()) {
                out.swap(whole);
                SetPen(screen, pen);
            }
        }
    }
    if (out.size() == begin)
        out.clear();
    else
        out += END_UPDATE;
}
