#include "platform/terminal/frame_encoder.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

struct Encoder {
    std::string& out;
    const ColorParamTable& colors;
    TerminalPen pen;
};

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

static size_t ColorChangeCost(const ColorParamTable& colors, const TerminalPen& pen, int foreground, int background)
{
    const bool newForeground = foreground != pen.foreground, newBackground = background != pen.background;
    if (newForeground && newBackground)
        return 4 + colors.foreground[foreground].length + colors.background[background].length;
    if (newForeground)
        return 3 + colors.foreground[foreground].length;
    if (newBackground)
        return 3 + colors.background[background].length;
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
    const Utf8Glyph& glyph = CP437_GLYPHS.glyph[cell.character];
    e.out.append(glyph.bytes, glyph.length);
    // One past the terminal's last column stands for its pending wrap: no
    // cell lies to the right of it, so only a return or an absolute move
    // leaves it.
    e.pen.column++;
}

// The ways to reach a cell: an absolute move, a move right on the same row,
// or a carriage return, a move down (a line feed for one row) and a move
// right.
enum MoveKind { MoveAbsolute, MoveRight, MoveDown };

struct Move {
    MoveKind kind;
    size_t cost;
};

static size_t RightCost(int32_t n)
{
    return n == 0 ? 0 : n == 1 ? 3 : 3 + Digits(n);
}

static size_t DownCost(int32_t n)
{
    return n == 1 ? 2 : 4 + Digits(n);
}

static Move CheapestMove(const TerminalPen& pen, int32_t row, int32_t column)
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
    if (pen.row >= 0 && pen.row < row)
        consider(MoveDown, DownCost(row - pen.row) + RightCost(column));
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

// To the start of a row further down.
static void MoveDownTo(Encoder& e, int32_t row)
{
    const int32_t n = row - e.pen.row;
    if (n == 1) {
        e.out += "\r\n";
    } else {
        e.out += "\r\x1b[";
        AppendNumber(e.out, n);
        e.out += 'B';
    }
    e.pen.row = row;
    e.pen.column = 0;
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
    case MoveDown:
        MoveDownTo(e, row);
        MoveRightBy(e, column);
        break;
    }
    e.pen.row = row;
    e.pen.column = column;
}

// The bytes of writing the cells from one column up to the target again and
// of the target's colour change; past the limit it stops counting.
static size_t RewriteCost(const Encoder& e, const Cell* rowCells, int32_t from, int32_t target, size_t limit)
{
    TerminalPen pen = e.pen;
    size_t cost = 0;
    for (int32_t column = from; column < target && cost <= limit; column++) {
        const Cell cell = rowCells[column];
        cost += ColorChangeCost(e.colors, pen, Foreground(cell), Background(cell)) +
                CP437_GLYPHS.glyph[cell.character].length;
        pen.foreground = Foreground(cell);
        pen.background = Background(cell);
    }
    return cost + ColorChangeCost(e.colors, pen, Foreground(rowCells[target]), Background(rowCells[target]));
}

// Reaches a changed cell by a cursor move, or by writing the unchanged cells
// before it again (from the cursor, or from the start of the target's row)
// where that takes fewer bytes. Since a whole redraw writes those cells too,
// and reaches the target with the same colours, no frame ever takes more
// bytes than its whole redraw.
static void Reach(Encoder& e, const Cell* rowCells, int32_t row, int32_t column)
{
    if (e.pen.row == row && e.pen.column == column)
        return;
    const Move move = CheapestMove(e.pen, row, column);
    const Cell target = rowCells[column];
    const size_t moveCost = move.cost + ColorChangeCost(e.colors, e.pen, Foreground(target), Background(target));
    const bool sameRow = e.pen.row == row && e.pen.column >= 0 && e.pen.column < column;
    const bool rowAbove = e.pen.row >= 0 && e.pen.row < row;
    if (sameRow || rowAbove) {
        const int32_t from = sameRow ? e.pen.column : 0;
        const size_t lead = sameRow ? 0 : DownCost(row - e.pen.row);
        if (lead + RewriteCost(e, rowCells, from, column, moveCost) <= moveCost) {
            if (rowAbove)
                MoveDownTo(e, row);
            for (int32_t c = from; c < column; c++)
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
    Encoder e = {out, colors, screen.pen};
    if (known) {
        EncodeCells(e, cells, width, screen.cells.data(), visibleWidth, visibleHeight);
    } else {
        // Clears what lies beside the frame too; leaves the default colours.
        out += CLEAR_SCREEN;
        e.pen = TerminalPen();
        EncodeCells(e, cells, width, nullptr, visibleWidth, visibleHeight);
        RememberWhole(screen, cells, width);
    }
    screen.pen = e.pen;
    if (out.size() == begin)
        out.clear();
    else
        out += END_UPDATE;
}
