#pragma once

// Every key of config.lua in the order the reader examines them: where its
// value goes, its kind and the range it must lie in. The reader, its
// messages and the tests' list of keys all come from this table.

#include <cstdint>

#include "core/settings.h"

enum SettingKind {
    SettingInt,          // truncated toward zero, saturating at the int range
    SettingFloat,        // rounded to the nearest float
    SettingFrameCounts,  // the table of 90 counts, MonsterFrameCounts
};

// How a number outside low .. high is refused.
enum SettingRange {
    AnyValue,
    BetweenLowAndHigh,     // "should be between LOW and HIGH"
    NotNegativeOrAtMost,   // "should not be negative", "should be at most HIGH"
};

struct SettingKey {
    const char* key;
    SettingKind kind;
    int32_t SettingsRecord::*int_field;  // a SettingInt's
    float SettingsRecord::*float_field;  // a SettingFloat's
    SettingRange range;                 // a SettingInt's
    int32_t low, high;
};

extern const SettingKey SETTING_KEYS[];
extern const int32_t SETTING_KEY_COUNT;
