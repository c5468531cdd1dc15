#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "core/cell.h"

bool ReadColorTableFile(const std::string& path, std::vector<Cell>& table);

// The picture stretched to width x height by nearest neighbour, as a
// full-screen sprite is drawn, and looked up in the table (plain levels).
std::vector<Cell> PictureToCells(const Canvas& picture, int width, int height, const std::vector<Cell>& table);

// The cells with 24-bit colour escapes, code page 437 shown as Unicode.
void PrintCells(const std::vector<Cell>& cells, int width, int height);

// The cells as a terminal would draw them, 8 x 16 pixels each.
Canvas PaintCells(const std::vector<Cell>& cells, int width, int height);
