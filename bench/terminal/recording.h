#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cell.h"

// The frames a game handed to the presenter, in order, all of one size.
struct Recording {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::vector<Cell>> frames;
};

// Reads every "*.cells" dump of the headless runner in a folder, in name
// order. On a fault returns false with a message naming the file.
bool ReadRecording(const std::string& folder, Recording* recording, std::string* error);

// Whether two cells show the same: the encoders ignore the spare byte and
// the attribute's high byte.
bool LooksSame(Cell a, Cell b);
