#include "app/settings_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "app/config_limits.h"
#include "app/settings_table.h"
#include "core/constants.h"
#include "core/printable.h"
#include "core/settings.h"
#include "platform/platform.h"

constexpr int32_t LEAST_DRAWN_FRAMES = 1;

[[noreturn]] static void ConfigurationErrorExit()
{
    std::printf("\nSomething wrong with config.lua. Press any key to exit");
    std::fflush(stdout);
    PlatformWaitForKey();
    PlatformExit(FATAL_EXIT_STATUS);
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
            Settings.*rule.int_field = value;
            break;
        }
        case SettingFloat: Settings.*rule.float_field = ReadFloat(L, rule.key); break;
        case SettingFrameCounts: ReadAnimationFrames(L, rule.key); break;
        }
    }
    return 0;
}

static int OpenLibraries(lua_State* L)
{
    for (lua_CFunction open : {luaopen_base, luaopen_string, luaopen_math}) {
        lua_pushcfunction(L, open);
        lua_pushstring(L, "");
        lua_call(L, 1, 0);
    }
    return 0;
}

[[noreturn]] static void CannotRunBecause(std::string_view reason)
{
    std::printf("cannot run configuration file: %s", EscapeControls(reason).c_str());
    ConfigurationErrorExit();
}

static std::string LimitMessage(ConfigLimit limit)
{
    if (limit == ConfigTimeLimit)
        return std::string(CONFIG_FILE) + " ran longer than its limit of " +
               std::to_string(CONFIG_TIME_LIMIT_MS / 1000) + " seconds";
    return std::string(CONFIG_FILE) + " needed more than its limit of " +
           std::to_string(CONFIG_MEMORY_LIMIT >> 20) + " MiB of memory";
}

[[noreturn]] static void CannotRun(lua_State* L, const ConfigBudget& budget)
{
    if (budget.reached != NoLimitReached)
        CannotRunBecause(LimitMessage(budget.reached));
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    CannotRunBecause(message ? std::string_view(message, length) : "(error object is not a string)");
}

// The script's text as Lua is to read it: a byte order mark (Notepad may
// write one) skipped, and a first line starting with # blanked out, as the
// stand-alone interpreter does, keeping the line numbers.
std::string ReadSettingsScript(const char* path)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(path, &failure);
    if (!file)
        CannotRunBecause(std::string("cannot open ") + CONFIG_FILE + ": " + failure.reason);
    std::string text;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && text.size() <= CONFIG_MEMORY_LIMIT)
        text.append(block, got);
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failed)
        CannotRunBecause(std::string("cannot read ") + CONFIG_FILE + ": " + std::strerror(failed));
    if (text.size() > CONFIG_MEMORY_LIMIT)
        CannotRunBecause(LimitMessage(ConfigMemoryLimit));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    if (!text.empty() && text[0] == '#')
        text.erase(0, text.find('\n'));
    return text;
}

static const char* WholeText(lua_State*, void* script, size_t* size)
{
    const std::string*& text = *static_cast<const std::string**>(script);
    if (!text) {
        *size = 0;
        return nullptr;
    }
    *size = text->size();
    const char* bytes = text->data();
    text = nullptr;
    return bytes;
}

void ReadSettings()
{
    ReadSettingsFrom(PlatformFilePath(CONFIG_FILE).c_str());
}

void ReadSettingsFrom(const char* path)
{
    RunSettingsScript(ReadSettingsScript(path));
}

void RunSettingsScript(const std::string& script)
{
    ConfigBudget budget;
    lua_State* L = NewLimitedState(budget);
    if (L == nullptr)
        CannotRunBecause("not enough memory");
    const std::string* pending = &script;
    if (lua_cpcall(L, OpenLibraries, nullptr) != 0 ||
        lua_load(L, WholeText, &pending, (std::string("@") + CONFIG_FILE).c_str()) != 0 ||
        lua_pcall(L, 0, 0, 0) != 0)
        CannotRun(L, budget);
    if (lua_cpcall(L, ReadKeys, nullptr) != 0)
        CannotRun(L, budget);
    lua_close(L);
}
