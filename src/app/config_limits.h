#pragma once

// The bounds on running config.lua: its memory, through Lua's allocator,
// and its time, through a hook every few instructions that reads the clock.
// The allocator reads the clock too, since one call of a library function
// (a gsub over megabytes) runs long between two instructions.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

constexpr size_t CONFIG_MEMORY_LIMIT = 256u << 20;
constexpr uint32_t CONFIG_TIME_LIMIT_MS = 3000;

enum ConfigLimit {
    NoLimitReached,
    ConfigTimeLimit,
    ConfigMemoryLimit,
};

// A state whose budget starts now. Null when not even the state fits.
lua_State* NewLimitedState();

// The limit that ended the script, once it has failed.
ConfigLimit LimitReached();
