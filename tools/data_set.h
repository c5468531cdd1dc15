#pragma once

#include <cstdint>
#include <string>

#include "core/constants.h"

// Written last into the data folder; its text says what made the data.
constexpr const char* STAMP_FILE = "made_by.txt";

struct DataOptions {
    std::string folder;              // where the data goes, "data" for the game
    uint32_t seed = 1;
    bool quick = false;              // short music, no antialiasing: for tests
    int frameCounts[MONSTER_SETS][MONSTER_ANIMATIONS] = {};
};

// The animation frame counts of config.lua in the working directory, read
// the game's way: a faulty file, or a count the game's picture table cannot
// hold, ends the program with the game's message.
void ReadFrameCounts(DataOptions& options);

// What made a data set: this generator program (by a hash of its own file,
// so that any rebuilt generator makes its data again), the seed, the
// quality and the frame counts.
std::string StampText(const DataOptions& options);

// True when the folder holds data made by this generator with these options.
bool IsDataCurrent(const DataOptions& options);

// Makes the whole data set in a fresh folder beside the target and then puts
// it in the target's place, so that an interrupted run leaves no half data.
// Prints a line per kind of file and the total time; false on failure, with
// the reason printed.
bool MakeDataSet(const DataOptions& options);
