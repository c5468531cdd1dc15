#pragma once

#include <cstdint>

#include "ico_file.h"

// The game's icon: a round black bomb with a burning fuse.
IconImage DrawBombIcon(int32_t size);
