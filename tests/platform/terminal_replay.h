#pragma once

// A small terminal of our own for the tests: it plays back the bytes the
// encoder writes and says what a terminal would then show, and where those
// bytes would have gone wrong on a real one.

#include <cstdint>
#include <string>
#include <vector>

#include "core/cell.h"
#include "platform/terminal/terminal_colors.h"

struct ReplayCell {
    uint32_t glyph = ' ';
    int foreground = -1;  // attribute colour, -1 the terminal's default
    int background = -1;
    bool operator==(const ReplayCell&) const = default;
};

struct ReplayTerminal {
    int32_t columns, rows;
    ColorMode mode;
    std::vector<ReplayCell> cells;
    int32_t row = 0, column = 0;
    bool wrap_pending = false;
    int foreground = -1, background = -1;
    int update_depth = 0;  // open synchronized updates
    std::vector<std::string> faults;
};

ReplayTerminal MakeReplayTerminal(int32_t columns, int32_t rows, ColorMode mode);
void Replay(ReplayTerminal& terminal, const std::string& bytes);

// The cell a terminal shows for a frame cell.
ReplayCell ExpectedCell(Cell cell);
