#include "app/settings_reader.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/settings.h"
#include "platform/platform.h"

constexpr const char* ANIMATION_FRAMES_KEY = "L_Monster_Animation_Frames";

// Below 2 the bloom pass reads outside its buffer; above 1000 the buffers
// grow beyond any console.
constexpr int32_t MIN_FRAME_SIZE = 2;
constexpr int32_t MAX_FRAME_SIZE = 1000;

// Every unit of view distance adds four terrain samples to each column of
// each frame: at this cap the widest frame marches 16 million samples, tens
// of milliseconds on eight cores. Frames slow down in step beyond it, until
// the march's float distance stops advancing at 2^22 and a frame never ends.
constexpr int32_t MAX_VIEW_DISTANCE = 4096;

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

static int32_t ReadFrameSize(lua_State* L, const char* key)
{
    int32_t size = ReadInt(L, key);
    if (size < MIN_FRAME_SIZE || size > MAX_FRAME_SIZE) {
        std::printf("'%s' should be between %d and %d\n", key, MIN_FRAME_SIZE, MAX_FRAME_SIZE);
        ConfigurationErrorExit();
    }
    return size;
}

static int32_t ReadViewDistance(lua_State* L, const char* key)
{
    int32_t distance = ReadInt(L, key);
    if (distance < 0) {
        std::printf("'%s' should not be negative\n", key);
        ConfigurationErrorExit();
    }
    if (distance > MAX_VIEW_DISTANCE) {
        std::printf("'%s' should be at most %d\n", key, MAX_VIEW_DISTANCE);
        ConfigurationErrorExit();
    }
    return distance;
}

// The animations picked by a frame number modulo their count.
static bool AnimationIsDrawn(int set, int animation)
{
    if (set == FIGURE_SET)
        return animation != DEATH_ANIMATION;
    return animation < DEATH_ANIMATION;
}

// Starts the message that refuses element k of the frame table.
static void PrintFrameElement(int element, int set, int animation)
{
    std::printf("'%s' element %d (set %d, animation %d) should be ", ANIMATION_FRAMES_KEY, element, set, animation);
}

// A drawn animation needs a frame to pick. The others load frames only for
// a positive count and no pick ever divides by or indexes with it (a corpse
// of a set without death frames shows BodyImage), so only the table's size
// bounds them.
static int32_t FrameCount(lua_Number value, int element, int set, int animation)
{
    if (!std::isfinite(value)) {
        PrintFrameElement(element, set, animation);
        std::printf("a finite number\n");
        ConfigurationErrorExit();
    }
    const int32_t count = TruncateToInt(value);
    const bool drawn = AnimationIsDrawn(set, animation);
    if (count > MONSTER_FRAMES || (drawn && count < LEAST_DRAWN_FRAMES)) {
        PrintFrameElement(element, set, animation);
        if (drawn)
            std::printf("between %d and %d\n", LEAST_DRAWN_FRAMES, MONSTER_FRAMES);
        else
            std::printf("at most %d\n", MONSTER_FRAMES);
        ConfigurationErrorExit();
    }
    return count;
}

static void ReadAnimationFrames(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, ANIMATION_FRAMES_KEY);
    if (lua_type(L, -1) != LUA_TTABLE) {
        std::printf("'%s' should be a table\n", ANIMATION_FRAMES_KEY);
        ConfigurationErrorExit();
    }
    for (int k = 1; k <= MONSTER_SETS * MONSTER_ANIMATIONS; k++) {
        lua_pushnumber(L, k);
        lua_gettable(L, -2);
        if (!lua_isnumber(L, -1))
            ConfigurationErrorExit();
        int set = (k - 1) / MONSTER_ANIMATIONS;
        int animation = (k - 1) % MONSTER_ANIMATIONS;
        Settings.MonsterFrameCounts[set][animation] = FrameCount(lua_tonumber(L, -1), k, set, animation);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Runs protected: a script may hand over a table or globals whose
// metamethods raise errors while they are read.
static int ReadKeys(lua_State* L)
{
    Settings.L_StartResolution_Width = ReadFrameSize(L, "L_StartResolution_Width");
    Settings.L_StartResolution_Height = ReadFrameSize(L, "L_StartResolution_Height");
    Settings.waterlevel = ReadFloat(L, "waterlevel");
    Settings.L_Fog_Enabled = ReadInt(L, "L_Fog_Enabled");
    Settings.L_Fog_R = ReadInt(L, "L_Fog_R");
    Settings.L_Fog_G = ReadInt(L, "L_Fog_G");
    Settings.L_Fog_B = ReadInt(L, "L_Fog_B");
    Settings.L_Bloom_Enabled = ReadInt(L, "L_Bloom_Enabled");
    Settings.L_Bloom_Threshold = ReadInt(L, "L_Bloom_Threshold");
    Settings.L_Bloom_High = ReadFloat(L, "L_Bloom_High");
    Settings.L_Bloom_Low = ReadFloat(L, "L_Bloom_Low");
    Settings.L_HDR_Nonlinear_Tonemaping_Enabled = ReadInt(L, "L_HDR_Nonlinear_Tonemaping_Enabled");
    Settings.L_Light_Enabled = ReadInt(L, "L_Light_Enabled");
    Settings.L_Light_Abmient = ReadFloat(L, "L_Light_Abmient");
    Settings.L_Skip_Menu = ReadInt(L, "L_Skip_Menu");
    Settings.view_dist = ReadViewDistance(L, "view_dist");
    Settings.L_Monster_View_Dist = ReadFloat(L, "L_Monster_View_Dist");
    ReadAnimationFrames(L);
    Settings.L_BombThrowHor = ReadFloat(L, "L_BombThrowHor");
    Settings.L_BombThrowVert = ReadFloat(L, "L_BombThrowVert");
    Settings.L_BombThrowTimer = ReadFloat(L, "L_BombThrowTimer");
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
    if (luaL_loadfile(L, CONFIG_FILE) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        CannotRun(L);
    if (lua_cpcall(L, ReadKeys, nullptr) != 0)
        CannotRun(L);
    lua_close(L);
}
