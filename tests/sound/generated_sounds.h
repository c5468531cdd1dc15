#pragma once

// The game's own sounds and music, as the data generator makes them, in a
// game folder below the test's directory; and the game's sound started on
// the loopback output there.

#include <string>

// Returns the game folder, holding data/sounds and data/music. The quick
// music is the generator's short loop for tests.
std::string MakeGeneratedSounds(const std::string& name, bool quickMusic = true);
