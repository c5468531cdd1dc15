#pragma once

#include <cstdint>
#include <vector>

#include "core/cell.h"
#include "core/data_files.h"
#include "frame/frame.h"

constexpr int COLOR_TABLE_ENTRIES = 64 * 64 * 64;

// What turns pixels into cells, loaded once.
struct CellColors {
    std::vector<Cell> ColorTable;  // COLOR_TABLE_ENTRIES cells
    uint8_t tone_levels[256];      // ToneLevel of every byte
    uint8_t plain_levels[256];     // the top six bits of every byte
};

// A table of blank cells with the tone curve, for the file to fill.
CellColors BlankCellColors();

// Reads the table; a missing or short file ends the program with a message.
void LoadColorTable(const char* path, CellColors& colors);

uint8_t ToneLevel(uint8_t channel);

// The cells of a run of count pixels, through the tone curve if toneMapped.
void ConvertRun(const CellColors& colors, const Pixel* pixels, int toneMapped, int32_t count, Cell* cells);
// All of the frame's cells from pixels, which it notes as their source.
void ConvertToCells(const CellColors& colors, const Pixel* pixels, int toneMapped, Frame& frame);
