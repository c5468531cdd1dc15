#pragma once

// The configuration reader's Lua state, made by the fuzz target instead of
// luaL_newstate (the link wraps that call): a script may allocate and run
// only so much, so that an endless loop or a huge string ends as a Lua error
// through the reader's own error path rather than as a fuzzer timeout.

// A fresh budget for the next script.
void ResetLuaBudget();
// Closes the state that a configuration error exit left open.
void CloseAbandonedLuaState();
