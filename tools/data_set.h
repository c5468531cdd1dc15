#pragma once

#include <cstdint>
#include <string>

constexpr int FIGURE_SETS = 9;
constexpr int FIGURE_ANIMATIONS = 10;
constexpr int MAX_FIGURE_FRAMES = 32;

// Raised whenever the generator's output changes, so that data made by an
// older generator is made again.
constexpr int GENERATOR_VERSION = 1;

// Written last into the data folder; its text says what made the data.
constexpr const char* STAMP_FILE = "made_by.txt";

struct DataOptions {
    std::string folder;              // where the data goes, "data" for the game
    uint32_t seed = 1;
    bool quick = false;              // short music, no antialiasing: for tests
    int frameCounts[FIGURE_SETS][FIGURE_ANIMATIONS] = {};
};

std::string StampText(const DataOptions& options);

// True when the folder holds data made by this generator with these options.
bool IsDataCurrent(const DataOptions& options);

// Makes the whole data set in a fresh folder beside the target and then puts
// it in the target's place, so that an interrupted run leaves no half data.
// Prints a line per kind of file and the total time; false on failure, with
// the reason printed.
bool MakeDataSet(const DataOptions& options);
