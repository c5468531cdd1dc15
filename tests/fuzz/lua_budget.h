#pragma once

// The configuration reader's Lua state, made by the fuzz target instead of
// luaL_newstate (the link wraps that call): a script gets only so much
// memory, so many instructions and so much time, so that an endless loop,
// a huge string or a loop of ever longer copies ends as a Lua error through
// the reader's own error path rather than as a fuzzer timeout.

// A fresh budget for the next script.
void ResetLuaBudget();
// Closes the state that a configuration error exit left open.
void CloseAbandonedLuaState();
