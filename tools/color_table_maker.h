#pragma once

#include <string>

#include "core/cell.h"

constexpr int COLOR_LEVELS = 64;
constexpr int COLOR_CELLS = COLOR_LEVELS * COLOR_LEVELS * COLOR_LEVELS;

// For every colour of 6 bits per channel (red slowest), the console cell
// whose look comes closest to it.
void MakeColorTable(Cell* table);

bool WriteColorTable(const std::string& path);
