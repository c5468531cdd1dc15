#pragma once

// The bounds on running config.lua: its memory, through Lua's allocator,
// and its time, through a hook every few instructions that reads the clock.
// The allocator reads the clock too, since one call of a library function
// (a gsub over megabytes) runs long between two instructions.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <lua.hpp>

constexpr size_t CONFIG_MEMORY_LIMIT = 256u << 20;
constexpr uint32_t CONFIG_TIME_LIMIT_MS = 3000;

enum ConfigLimit {
    NoLimitReached,
    ConfigTimeLimit,
    ConfigMemoryLimit,
};

// What one state has spent, and the limit that ended its script once it
// has failed. The state's allocator and hook write it: it outlives the state.
struct ConfigBudget {
    size_t memory_in_use = 0;
    std::chrono::steady_clock::time_point deadline;
    ConfigLimit reached = NoLimitReached;
};

// A state whose budget starts now. Null when not even the state fits.
lua_State* NewLimitedState(ConfigBudget& budget);
