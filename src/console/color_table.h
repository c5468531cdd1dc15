#pragma once

#include <cstdint>

#include "console/frame_buffers.h"
#include "core/cell.h"
#include "core/data_files.h"

constexpr int COLOR_TABLE_ENTRIES = 64 * 64 * 64;

extern Cell ColorTable[COLOR_TABLE_ENTRIES];

// The pixels the current BackCells were converted from; null when they
// were not (a cleared frame).
extern const Pixel* LastConvertedPixels;

// Reads the table; a missing or short file ends the program with a message.
void LoadColorTable(const char* path);

uint8_t ToneLevel(uint8_t channel);
void ConvertToCells(const Pixel* pixels, int toneMapped);
