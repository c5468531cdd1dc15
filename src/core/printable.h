#pragma once

#include <string>
#include <string_view>

// Text from outside the game (Lua's messages, file names) as it may be
// shown: control bytes, and the C1 controls as UTF-8 encodes them, become
// \xHH escapes, so that none can move the cursor or switch the screen.
// Newlines and tabs stay.
std::string EscapeControls(std::string_view text);
