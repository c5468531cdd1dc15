#include "app/settings_reader.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "app/settings_table.h"
#include "core/constants.h"
#include "core/settings.h"
#include "platform/platform.h"

constexpr int32_t LEAST_DRAWN_FRAMES = 1;

[[noreturn]] static void ConfigurationErrorExit()
{
    std::printf("\nSomething wrong with config.lua. Press any key to exit");
    std::fflush(stdout);
    PlatformWaitForKey();
    PlatformExit(0);
}

// NaN compares false with everything, so the game's range tests would let
// it through (a NaN throw speed lets one bomb kill every monster), and an
// infinity has no int to become.
static void RequireFinite(bool finite, const char* key)
{
    if (!finite) {
        std::printf("'%s' should be a finite number\n", key);
        ConfigurationErrorExit();
    }
}

// Lua numbers are doubles: finite values beyond the int range saturate
// instead of overflowing the conversion, so that the range checks still
// see them.
static int32_t TruncateToInt(lua_Number value)
{
    if (value <= (lua_Number)INT32_MIN)
        return INT32_MIN;
    if (value >= (lua_Number)INT32_MAX)
        return INT32_MAX;
    return (int32_t)value;
}

static lua_Number ReadNumber(lua_State* L, const char* key)
{
    lua_getfield(L, LUA_GLOBALSINDEX, key);
    if (!lua_isnumber(L, -1)) {
        std::printf("'%s' should be a number\n", key);
        ConfigurationErrorExit();
    }
    lua_Number value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

static int32_t ReadInt(lua_State* L, const char* key)
{
    const lua_Number value = ReadNumber(L, key);
    RequireFinite(std::isfinite(value), key);
    return TruncateToInt(value);
}

// Checked after the rounding, which turns a number beyond the float range
// into an infinity.
static float ReadFloat(lua_State* L, const char* key)
{
    const float value = (float)ReadNumber(L, key);
    RequireFinite(std::isfinite(value), key);
    return value;
}

// Only what the key's range refuses; the message names the range.
static void RequireInRange(const SettingKey& rule, int32_t value)
{
    if (rule.range == AnyValue || (value >= rule.low && value <= rule.high))
        return;
    if (rule.range == BetweenLowAndHigh)
        std::printf("'%s' should be between %d and %d\n", rule.key, rule.low, rule.high);
    else if (value < rule.low)
        std::printf("'%s' should not be negative\n", rule.key);
    else
        std::printf("'%s' should be at most %d\n", rule.key, rule.high);
    ConfigurationErrorExit();
}

// The animations picked by a frame number modulo their count.
static bool AnimationIsDrawn(int set, int animation)
{
    if (set == FIGURE_SET)
        return animation != DEATH_ANIMATION;
    return animation < DEATH_ANIMATION;
}

// Starts the message that refuses element k of the frame table.
static void PrintFrameElement(const char* key, int element, int set, int animation)
{
    std::printf("'%s' element %d (set %d, animation %d) should be ", key, element, set, animation);
}

// A drawn animation needs a frame to pick. The others load frames only for
// a positive count and no pick ever divides by or indexes with it (a corpse
// of a set without death frames shows BodyImage), so only the table's size
// bounds them.
static int32_t FrameCount(const char* key, lua_Number value, int element, int set, int animation)
{
    if (!std::isfinite(value)) {
        PrintFrameElement(key, element, set, animation);
        std::printf("a finite number\n");
        ConfigurationErrorExit();
    }
    const int32_t count = TruncateToInt(value);
    const bool drawn = AnimationIsDrawn(set, animation);
    if (count > MONSTER_FRAMES || (drawn && count < LEAST_DRAWN_FRAMES)) {
        PrintFrameElement(key, element, set, animation);
        if (drawn)
            std::printf("between %d and %d\n", LEAST_DRAWN_FRAMES, MONSTER_FRAMES);
        else
            std::printf("at most %d\n", MONSTER_FRAMES);
        ConfigurationErrorExit();
    }
    return count;
}

static void ReadAnimationFrames(lua_State* L, const char* key)
{
    lua_getfield(L, LUA_GLOBALSINDEX, key);
    if (lua_type(L, -1) != LUA_TTABLE) {
        std::printf("'%s' should be a table\n", key);
        ConfigurationErrorExit();
    }
    for (int k = 1; k <= MONSTER_SETS * MONSTER_ANIMATIONS; k++) {
        lua_pushnumber(L, k);
        lua_gettable(L, -2);
        if (!lua_isnumber(L, -1))
            ConfigurationErrorExit();
        int set = (k - 1) / MONSTER_ANIMATIONS;
        int animation = (k - 1) % MONSTER_ANIMATIONS;
        Settings.MonsterFrameCounts[set][animation] = FrameCount(key, lua_tonumber(L, -1), k, set, animation);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Runs protected: a script may hand over a table or globals whose
// metamethods raise errors while they are read.
static int ReadKeys(lua_State* L)
{
    for (int32_t i = 0; i < SETTING_KEY_COUNT; i++) {
        const SettingKey& rule = SETTING_KEYS[i];
        switch (rule.kind) {
        case SettingInt: {
            const int32_t value = ReadInt(L, rule.key);
            RequireInRange(rule, value);
            Settings.*rule.intField = value;
            break;
        }
        case SettingFloat: Settings.*rule.floatField = ReadFloat(L, rule.key); break;
        case SettingFrameCounts: ReadAnimationFrames(L, rule.key); break;
        }
    }
    return 0;
}

static void OpenLibrary(lua_State* L, lua_CFunction open)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, "");
    lua_call(L, 1, 0);
}

[[noreturn]] static void CannotRun(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::printf("cannot run configuration file: %s", message ? message : "(error object is not a string)");
    ConfigurationErrorExit();
}

void ReadSettings()
{
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        std::printf("cannot run configuration file: not enough memory");
        ConfigurationErrorExit();
    }
    OpenLibrary(L, luaopen_base);
    OpenLibrary(L, luaopen_string);
    OpenLibrary(L, luaopen_math);
    if (luaL_loadfile(L, PlatformFilePath(CONFIG_FILE).c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        CannotRun(L);
    if (lua_cpcall(L, ReadKeys, nullptr) != 0)
        CannotRun(L);
    lua_close(L);
}
