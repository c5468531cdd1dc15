#pragma once

// The configuration reader's Lua state, noted as it is made (the link
// wraps lua_newstate), so that the state a configuration error exit leaves
// open can be closed before the next input. The reader's own limits bound
// the script's time and memory.

// Closes the state that a configuration error exit left open.
void CloseAbandonedLuaState();
