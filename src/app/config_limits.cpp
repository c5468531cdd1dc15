#include "app/config_limits.h"

#include <cstdlib>

using Clock = std::chrono::steady_clock;

// The clock is read this often; a thousand instructions take microseconds.
constexpr int HOOK_INTERVAL = 1000;

static bool PastDeadline(ConfigBudget& budget)
{
    if (Clock::now() < budget.deadline)
        return false;
    if (budget.reached == NoLimitReached)
        budget.reached = ConfigTimeLimit;
    return true;
}

// Refusing a block makes Lua raise its memory error; freeing always works.
static void* LimitedAllocate(void* spent, void* block, size_t oldSize, size_t newSize)
{
    ConfigBudget& budget = *static_cast<ConfigBudget*>(spent);
    if (newSize == 0) {
        std::free(block);
        budget.memory_in_use -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize) {
        if (budget.memory_in_use - oldSize + newSize > CONFIG_MEMORY_LIMIT) {
            if (budget.reached == NoLimitReached)
                budget.reached = ConfigMemoryLimit;
            return nullptr;
        }
        if (PastDeadline(budget))
            return nullptr;
    }
    void* resized = std::realloc(block, newSize);
    if (resized)
        budget.memory_in_use = budget.memory_in_use - oldSize + newSize;
    return resized;
}

static void CheckClock(lua_State* L, lua_Debug*)
{
    void* budget = nullptr;
    lua_getallocf(L, &budget);
    if (!PastDeadline(*static_cast<ConfigBudget*>(budget)))
        return;
    // From now on every instruction fails, so that a script that catches
    // the error with pcall cannot go on looping.
    lua_sethook(L, CheckClock, LUA_MASKCOUNT, 1);
    luaL_error(L, "time limit");
}

lua_State* NewLimitedState(ConfigBudget& budget)
{
    budget = ConfigBudget{};
    budget.deadline = Clock::now() + std::chrono::milliseconds(CONFIG_TIME_LIMIT_MS);
    lua_State* L = lua_newstate(LimitedAllocate, &budget);
    if (L)
        lua_sethook(L, CheckClock, LUA_MASKCOUNT, HOOK_INTERVAL);
    return L;
}
