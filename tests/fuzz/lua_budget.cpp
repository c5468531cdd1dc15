#include "fuzz/lua_budget.h"

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>

constexpr size_t MEMORY_LIMIT = 64u << 20;
constexpr int HOOK_INTERVAL = 1000;
constexpr long INSTRUCTION_LIMIT = 20'000'000;
// One instruction may copy a whole string (s = 1 .. s in a loop takes time
// that grows with the square of the steps), so the count alone does not
// bound the time. The fuzzer may run an input twice (again to look for a
// leak), and both runs stay far below its timeout.
constexpr std::chrono::seconds TIME_LIMIT{1};

static lua_State* openState;
static size_t memoryInUse;
static long instructionsLeft;
static std::chrono::steady_clock::time_point deadline;

extern "C" void __real_lua_close(lua_State* L);

static void* BudgetAllocate(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        std::free(block);
        memoryInUse -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && memoryInUse - oldSize + newSize > MEMORY_LIMIT)
        return nullptr;  // Lua raises its memory error
    void* resized = std::realloc(block, newSize);
    if (resized)
        memoryInUse = memoryInUse - oldSize + newSize;
    return resized;
}

static void CountInstructions(lua_State* L, lua_Debug*)
{
    instructionsLeft -= HOOK_INTERVAL;
    if (instructionsLeft > 0 && std::chrono::steady_clock::now() < deadline)
        return;
    // From now on every instruction fails, so that a script catching the
    // error with pcall cannot go on looping.
    lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
    luaL_error(L, "the script ran too long");
}

static int Panic(lua_State* L)
{
    std::fprintf(stderr, "unprotected error in the configuration reader: %s\n", lua_tostring(L, -1));
    std::abort();
}

extern "C" lua_State* __wrap_luaL_newstate()
{
    lua_State* L = lua_newstate(BudgetAllocate, nullptr);
    if (L) {
        lua_atpanic(L, Panic);
        lua_sethook(L, CountInstructions, LUA_MASKCOUNT, HOOK_INTERVAL);
    }
    openState = L;
    return L;
}

extern "C" void __wrap_lua_close(lua_State* L)
{
    if (L == openState)
        openState = nullptr;
    __real_lua_close(L);
}

void ResetLuaBudget()
{
    instructionsLeft = INSTRUCTION_LIMIT;
    deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
}

void CloseAbandonedLuaState()
{
    if (openState) {
        ResetLuaBudget();  // finalisers run at close, and they count too
        __wrap_lua_close(openState);
    }
}
