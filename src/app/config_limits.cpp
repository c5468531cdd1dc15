#include "app/config_limits.h"

#include <chrono>
#include <cstdlib>

using Clock = std::chrono::steady_clock;

// The clock is read this often; a thousand instructions take microseconds.
constexpr int HOOK_INTERVAL = 1000;

static size_t memoryInUse;
static Clock::time_point deadline;
static ConfigLimit reached;

static bool PastDeadline()
{
    if (Clock::now() < deadline)
        return false;
    if (reached == NoLimitReached)
        reached = ConfigTimeLimit;
    return true;
}

// Refusing a block makes Lua raise its memory error; freeing always works.
static void* LimitedAllocate(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        std::free(block);
        memoryInUse -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize) {
        if (memoryInUse - oldSize + newSize > CONFIG_MEMORY_LIMIT) {
            if (reached == NoLimitReached)
                reached = ConfigMemoryLimit;
            return nullptr;
        }
        if (PastDeadline())
            return nullptr;
    }
    void* resized = std::realloc(block, newSize);
    if (resized)
        memoryInUse = memoryInUse - oldSize + newSize;
    return resized;
}

static void CheckClock(lua_State* L, lua_Debug*)
{
    if (!PastDeadline())
        return;
    // From now on every instruction fails, so that a script that catches
    // the error with pcall cannot go on looping.
    lua_sethook(L, CheckClock, LUA_MASKCOUNT, 1);
    luaL_error(L, "time limit");
}

lua_State* NewLimitedState()
{
    memoryInUse = 0;
    reached = NoLimitReached;
    deadline = Clock::now() + std::chrono::milliseconds(CONFIG_TIME_LIMIT_MS);
    lua_State* L = lua_newstate(LimitedAllocate, nullptr);
    if (L)
        lua_sethook(L, CheckClock, LUA_MASKCOUNT, HOOK_INTERVAL);
    return L;
}

ConfigLimit LimitReached()
{
    return reached;
}
