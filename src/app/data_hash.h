#pragma once

#include <cstdint>

// A hash of the data folder's files (all the game reads but the monster
// frames), so that a replay tells data other than its recording's.
uint64_t DataFolderHash();
