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
    bool only_if_stale = false;        // made only when missing or not current
    int frame_counts[MONSTER_SETS][MONSTER_ANIMATIONS] = {};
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

// Makes the whole data set in a folder of this run's own beside the target
// and then puts it in the target's place by one rename, so that an
// interrupted run leaves no half data. One run at a time per folder: a
// second waits for the first (and then, with onlyIfStale, finds the data
// current). Leftovers of killed runs are removed first. Prints a line per
// kind of file and the total time; false when the target is not ours. A
// write that fails ends the program with a message naming the file and the
// reason, after removing this run's folder.
bool MakeDataSet(const DataOptions& options);
