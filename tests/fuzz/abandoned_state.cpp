/*
 * Wraps Lua's making and closing of states to remember the newest one still open, which
 * CloseAbandonedLuaState then closes through the same wrapper.
 */
#include "fuzz/abandoned_state.h"

#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

static lua_State* openState;

// With the linker's --wrap, the __real_ names reach Lua's own functions.
extern "C" lua_State* __real_lua_newstate(lua_Alloc allocate, void* data);
extern "C" void __real_lua_close(lua_State* L);

static int Panic(lua_State* L)
{
    std::fprintf(stderr, "unprotected error in the configuration reader: %s\n", lua_tostring(L, -1));
    std::abort();
}

extern "C" lua_State* __wrap_lua_newstate(lua_Alloc allocate, void* data)
{
    lua_State* L = __real_lua_newstate(allocate, data);
    if (L)
        lua_atpanic(L, Panic);
    openState = L;
    return L;
}

extern "C" void __wrap_lua_close(lua_State* L)
{
    // Forgetting the state here keeps CloseAbandonedLuaState from closing it twice.
    if (L == openState)
        openState = nullptr;
    __real_lua_close(L);
}

// Finalisers run at close, on what is left of the script's time.
void CloseAbandonedLuaState()
{
    if (openState)
        __wrap_lua_close(openState);
}
