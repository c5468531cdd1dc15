#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cell.h"
#include "platform/terminal/terminal_colors.h"

// Where the cursor stands and which colours are in effect. One past the
// terminal's last column stands for its pending wrap.
struct TerminalPen {
    int32_t row = -1;  // -1: unknown
    int32_t column = -1;
    int foreground = -1;  // attribute colours, -1: unknown
    int background = -1;
};

// A frame's bytes are one synchronized update: the terminal shows it whole.
constexpr char BEGIN_UPDATE[] = "\x1b[?2026h";
constexpr char END_UPDATE[] = "\x1b[?2026l";

// What the terminal shows, as far as our own output made it so. A frame
// is encoded against it, and it is updated to the frame encoded.
struct TerminalScreen {
    int32_t columns = 0;  // the terminal's size in cells
    int32_t rows = 0;
    int32_t width = 0;  // the part of the last frame that fits, shown at the top left
    int32_t height = 0;
    std::vector<Cell> cells;  // width x height; empty when the screen is unknown
    TerminalPen pen;
};

// A terminal of this size whose contents are unknown: the next frame is
// drawn whole.
void ResetTerminalScreen(TerminalScreen& screen, int32_t columns, int32_t rows);

// The bytes that turn what the screen shows into the part of the frame that
// fits, as one synchronized update; nothing when nothing changes.
void EncodeFrame(TerminalScreen& screen, const ColorParamTable& colors, const Cell* cells, int32_t width,
                 int32_t height, std::string& out);
